#ifndef DEVICES_ZTUSBLOCATION_H
#define DEVICES_ZTUSBLOCATION_H

#include <libusb.h>

#include <cstdint>

// A device's bus number and port path packed into one number: the bus in the
// top byte, then a nibble per port.
inline uint32_t ZtUSBLocationOf(libusb_device* device) {
  uint8_t ports[8];
  const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
  uint32_t location = uint32_t(libusb_get_bus_number(device)) << 24;
  for (int i = 0; i < depth && i < 6; ++i) location |= uint32_t(ports[i] & 0xf) << (20 - 4 * i);
  return location;
}

#endif
