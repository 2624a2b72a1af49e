/*
 * Holds a port's options and names as its own copies, so the caller's records may change or go
 * away after construction.
 */
#include "VXXSerialCommunicator.h"

VXXSerialCommunicator::VXXSerialCommunicator(const VXSerialPortInfoRecord& options,
                                             const VXXSerialPortNameRecord& name, bool flag)
    : mOptions(options), mName(name), mFlag(flag) {}

VXXSerialCommunicator::~VXXSerialCommunicator() = default;

long VXXSerialCommunicator::GetPortOptions(VXSerialPortInfoRecord* options, VXXSerialPortNameRecord* name) {
  if (options) *options = mOptions;
  if (name) *name = mName;
  return 0;
}
