#ifndef ZTCHARTS_ZTEMBEDDEDCHARTS_H
#define ZTCHARTS_ZTEMBEDDEDCHARTS_H

// CGATS texts of the printing test charts that the predefined charts carry:
// "CMYK" device values in percent, one patch per row, in the chart's order.
extern const char* const kECI2002ChartText;   // 1485 patches
extern const char* const kIT873ChartText;     // 928 patches
extern const char* const kIT874AdditionText;  // 132 patches that follow ECI 2002's in IT8.7/4
extern const char* const kMediaWedgeV2Text;   // 46 patches
extern const char* const kMediaWedgeV3Text;   // 72 patches

#endif
