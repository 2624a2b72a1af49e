#ifndef DEVICES_CP210XRECORDS_H
#define DEVICES_CP210XRECORDS_H

#include <cstddef>
#include <cstdint>

// The records a CP210x bridge exchanges in its vendor requests, in host byte
// order. On the wire every multi-byte value is little-endian.

// Answer of GET_PROPS.
struct Communication_Properties_Response {
  uint16_t wLength = 0;
  uint16_t bcdVersion = 0;
  uint32_t ulServiceMask = 0;
  uint32_t reserved1 = 0;
  uint32_t ulMaxTxQueue = 0;  // sizes the bulk writes
  uint32_t ulMaxRxQueue = 0;
  uint32_t ulMaxBaud = 0;
  uint32_t ulProvSubType = 0;
  uint32_t ulProvCapabilities = 0;
  uint32_t ulSettableParams = 0;
  uint32_t ulSettableBaud = 0;
  uint16_t wSettableData = 0;
  uint16_t wSettableStopParity = 0;
  uint32_t ulCurrentTxQueue = 0;
  uint32_t ulCurrentRxQueue = 0;
  uint32_t reserved2 = 0;
  uint32_t reserved3 = 0;
  uint8_t uniProvName[255] = {};  // passed through unconverted
};

// Answer of GET_COMM_STATUS.
struct Serial_Status_Response {
  uint32_t ulErrors = 0;
  uint32_t ulHoldReasons = 0;
  uint32_t ulAmountInInQueue = 0;
  uint32_t ulAmountInOutQueue = 0;
  uint8_t bEofReceived = 0;
  uint8_t bWaitForImmediate = 0;
  uint8_t bReserved = 0;
};

// GET_FLOW and SET_FLOW.
struct Flow_Control_State_Response {
  uint32_t ulControlHandshake = 0;
  uint32_t ulFlowReplace = 0;
  uint32_t ulXonLimit = 0;
  uint32_t ulXoffLimit = 0;
};

// Wire sizes of the requests' data stages.
constexpr uint16_t kCp210xPropsRequestLength = 256;
constexpr size_t kCp210xPropsNumericBytes = 60;
constexpr uint16_t kCp210xStatusLength = 19;
constexpr uint16_t kCp210xFlowLength = 16;

// Decoders of the wire forms: false (record untouched) when fewer bytes
// arrived than the numeric fields need.
bool Cp210xDecodeProperties(const uint8_t* wire, size_t size, Communication_Properties_Response* record);
bool Cp210xDecodeStatus(const uint8_t* wire, size_t size, Serial_Status_Response* record);
bool Cp210xDecodeFlow(const uint8_t* wire, size_t size, Flow_Control_State_Response* record);
void Cp210xEncodeFlow(const Flow_Control_State_Response& record, uint8_t wire[kCp210xFlowLength]);
uint32_t Cp210xGet32(const uint8_t* wire);
void Cp210xPut32(uint32_t value, uint8_t* wire);

#endif
