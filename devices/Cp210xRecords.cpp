/*
 * Converts the bridge's little-endian wire bytes to host-order records and back. The decoders
 * check the size before their first write, then read each field at a fixed offset through the
 * byte-assembling helpers, so neither host byte order nor struct padding matters. The flow record
 * also has an encoder, which uses the same offsets as its decoder.
 */
#include "Cp210xRecords.h"

#include <algorithm>
#include <cstring>

namespace {
uint16_t Get16(const uint8_t* wire) {
  return uint16_t(wire[0] | (wire[1] << 8));
}
}  // namespace

uint32_t Cp210xGet32(const uint8_t* wire) {
  // Widening before the shift matters for the top byte: 0x80 or more, promoted to a signed int and
  // shifted by 24, would not fit.
  return uint32_t(wire[0]) | (uint32_t(wire[1]) << 8) | (uint32_t(wire[2]) << 16) | (uint32_t(wire[3]) << 24);
}

void Cp210xPut32(uint32_t value, uint8_t* wire) {
  for (int i = 0; i < 4; ++i) wire[i] = uint8_t(value >> (8 * i));
}

bool Cp210xDecodeProperties(const uint8_t* wire, size_t size, Communication_Properties_Response* record) {
  if (size < kCp210xPropsNumericBytes) return false;
  Communication_Properties_Response& r = *record;
  r.wLength = Get16(wire);
  r.bcdVersion = Get16(wire + 2);
  // The pointers stand in wire order, since entry i is read from offset 4 + 4 * i: ulMaxTxQueue,
  // entry 2, comes from offset 12. Reordering them would silently swap fields.
  uint32_t* const nine[] = {&r.ulServiceMask,      &r.reserved1,        &r.ulMaxTxQueue,
                            &r.ulMaxRxQueue,       &r.ulMaxBaud,        &r.ulProvSubType,
                            &r.ulProvCapabilities, &r.ulSettableParams, &r.ulSettableBaud};
  for (size_t i = 0; i < 9; ++i) *nine[i] = Cp210xGet32(wire + 4 + 4 * i);
  r.wSettableData = Get16(wire + 40);
  r.wSettableStopParity = Get16(wire + 42);
  uint32_t* const four[] = {&r.ulCurrentTxQueue, &r.ulCurrentRxQueue, &r.reserved2, &r.reserved3};
  for (size_t i = 0; i < 4; ++i) *four[i] = Cp210xGet32(wire + 44 + 4 * i);
  // The name takes what follows the numeric fields, up to its 255 bytes: a 256-byte answer gives
  // 196, a 60-byte one none. Bytes beyond that keep their earlier content, and no terminator is
  // added.
  const size_t room = std::min(size - kCp210xPropsNumericBytes, sizeof r.uniProvName);
  std::memcpy(r.uniProvName, wire + kCp210xPropsNumericBytes, room);
  return true;
}

bool Cp210xDecodeStatus(const uint8_t* wire, size_t size, Serial_Status_Response* record) {
  if (size < kCp210xStatusLength) return false;
  record->ulErrors = Cp210xGet32(wire);
  record->ulHoldReasons = Cp210xGet32(wire + 4);
  record->ulAmountInInQueue = Cp210xGet32(wire + 8);
  record->ulAmountInOutQueue = Cp210xGet32(wire + 12);
  record->bEofReceived = wire[16];
  record->bWaitForImmediate = wire[17];
  record->bReserved = wire[18];
  return true;
}

bool Cp210xDecodeFlow(const uint8_t* wire, size_t size, Flow_Control_State_Response* record) {
  if (size < kCp210xFlowLength) return false;
  record->ulControlHandshake = Cp210xGet32(wire);
  record->ulFlowReplace = Cp210xGet32(wire + 4);
  record->ulXonLimit = Cp210xGet32(wire + 8);
  record->ulXoffLimit = Cp210xGet32(wire + 12);
  return true;
}

void Cp210xEncodeFlow(const Flow_Control_State_Response& record, uint8_t wire[kCp210xFlowLength]) {
  Cp210xPut32(record.ulControlHandshake, wire);
  Cp210xPut32(record.ulFlowReplace, wire + 4);
  Cp210xPut32(record.ulXonLimit, wire + 8);
  Cp210xPut32(record.ulXoffLimit, wire + 12);
}
