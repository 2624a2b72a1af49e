#ifndef DEVICES_ZTSPYDER3DRIVER_H
#define DEVICES_ZTSPYDER3DRIVER_H

#include <cstdint>

// The Spyder 3 colorimeter's USB driver: plain functions over one device per
// process, on the USB layer (ZtUSB.h), nothing of the core. It finds the
// device (085C:0300, sub-class 0), reads its hardware revision, calibration
// tables and identification from the EEPROM, runs timed measurements that
// answer pulse counts and time stamps of eight sensor channels, turns them
// into X, Y and Z through two levels of calibration polynomials, and reads
// the ambient-light sensor in lux.
//
// The entry points answer 1 for success and 0 for failure; the failure's
// reason is then in S3_GetLastError.

// What S3_Startup fills: the hardware revision in the high 16 bits of the
// version word and the software revision 0x0102 in the low 16 bits, then the
// eight identification bytes.
struct S3Info {
  uint32_t version;
  uint8_t identification[8];
};

// lastError values of the entry points (besides the masked USB status of a
// failed transfer, which comes with sysError 1).
enum S3Error : int {
  kS3NotInitialized = 0x10001,
  kS3BadArgument = 0x10002,
  kS3LightSensorFailed = 0x10004,
  kS3AlreadyInitialized = 0x20001,
  kS3DeviceNotOpened = 97333,
  kS3FirstReplyMissing = -78911,
  kS3ReplyShort = -78922,
  kS3CountsMissing = -78933,
};

int S3_Startup(S3Info* info);
// One measurement of time sixtieths of a second; X, Y and Z in thousandths.
int S3_GetXYZ(unsigned short time, int* X, int* Y, int* Z);
// The same, with the level-2 correction only when level2 is not 0.
int S3_GetXYZEx(unsigned short time, int* X, int* Y, int* Z, int level2);
int S3_ReadAmbientLightLevel(unsigned short* lux);
// 3 powers the sensor up, 0 down.
int S3_WriteAmbientLightControlRegVal(int value);
int S3_Shutdown();
// The last entry point's error; sysError, when given, receives 1 when it is
// a USB status and 0 otherwise.
int S3_GetLastError(int* sysError);

// The platform's beep, sounded before a failed transfer is tried again, and
// the wait between the open's exclusive-access retries: hooks (the beep does
// nothing, the wait sleeps); null restores the default. Each returns the
// hook it replaces.
using S3BeepHook = void (*)(int duration);
using S3SleepHook = void (*)(unsigned milliseconds);
S3BeepHook S3_SetBeepHook(S3BeepHook hook);
S3SleepHook S3_SetSleepHook(S3SleepHook hook);

// Inner steps, open to the driver's tests.
namespace spyder3 {

// An EEPROM read of at most 128 bytes (longer ones are refused); 1 only when
// exactly length bytes arrived.
int ReadEEPROMEx(uint16_t address, uint16_t length, uint8_t* buffer);
// A counts block (72 bytes: end times, start times and pulse counts of
// sensors 0 to 7, 24-bit little-endian) as the eight output channels: times
// scaled to microseconds, period 2147483647 where no pulse was counted.
void DecodeCounts(const uint8_t block[72], uint32_t counts[8], uint32_t periods[8]);
// Finds, opens and configures the device without reading it (closed by
// S3_Shutdown); 1 when it is open.
int OpenDevice();
// The start-measurement request alone, for time sixtieths of a second, on
// the device OpenDevice opened.
int StartMeasurement(unsigned short time);
// The integer lux calculation of the TSL2560/TSL2561 light-to-digital
// converter, with the coefficients of the packages other than CS (the
// sensor this device carries; package is not used otherwise).
unsigned CalculateLux(unsigned gain, unsigned integration, unsigned channel0, unsigned channel1, int package);

}  // namespace spyder3

#endif
