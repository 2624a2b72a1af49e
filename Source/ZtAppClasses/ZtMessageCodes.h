#ifndef ZTAPPCLASSES_ZTMESSAGECODES_H
#define ZTAPPCLASSES_ZTMESSAGECODES_H

// The message codes (the command numbers of a ZtMessage) that the GUI and the
// application libraries exchange, and those that the libraries' own objects
// send one another: one name per code, grouped by the owner of each block of
// codes. A new page, window or request adds its codes here, inside a block of
// its owner. Where the diagnostics name table (ZtGetMessageName) has a row for
// a code, the code carries that name.
//
// Each group opens with a line "Owner: <owner>; codes <first>-<last>, ..."
// that names the blocks it holds; ZtMessageCodesTest reads this file and
// checks that every code lies in its owner's blocks and that no two names
// share a code, but for the one code the protocol gives two meanings (10050:
// the automatic guide that the GUI asks for, and the guide window that a guide
// asks the GUI to create).

// Owner: application (the standard protocol); codes 0-1999, 3000-3099
inline constexpr long ZtHeartbeat = 0;             // to library, every 250 ms
inline constexpr long ZtEnableControl = 3;         // to GUI: data control, text "1" or "0"
inline constexpr long ZtOpenStandardGuide = 4;     // to library: the guide of type 10000
inline constexpr long ZtOpenDocument = 6;          // to library: text a document's path
inline constexpr long ZtQuit = 12;                 // both: quit request, quit
inline constexpr long ZtAppVersion = 20;           // both: data version number, text name
inline constexpr long ZtDiagnostics = 33;          // both: data 3, the registry listing
inline constexpr long ZtSaveSupportData = 34;      // to library: text the file's path
inline constexpr long ZtOpenDebugLog = 35;         // to library
inline constexpr long ZtInfoBox = 1000;            // to GUI: data text number, text
inline constexpr long ZtAlertBox = 1001;           // to GUI: as 1000, data2 error code
inline constexpr long ZtErrorBox = 1002;           // to GUI: as 1000
inline constexpr long ZtQuestion = 1003;           // to GUI: Yes or No, answered by 1006
inline constexpr long ZtQuestionOKCancel = 1004;   // to GUI: OK or Cancel, answered by 1006
inline constexpr long ZtWindowGeometry = 1005;     // both
inline constexpr long ZtAnswer = 1006;             // to the asker's collector
inline constexpr long ZtSaveFileDialog = 1007;     // to GUI, answered by 1006
inline constexpr long ZtOpenFileDialog = 1008;     // to GUI, answered by 1006
inline constexpr long ZtPreferencesText = 1009;    // both: the preferences as text
inline constexpr long ZtAboutWindow = 1010;        // to GUI: open the About window (one at a time)
inline constexpr long ZtSplash = 1011;             // both: show the splash window
inline constexpr long ZtSavePreferences = 1012;    // to library
inline constexpr long ZtPreferenceValue = 1013;    // both: set, get and its answer
inline constexpr long ZtTranslate = 1014;          // both: a text and its translation
inline constexpr long ZtChoiceDialog = 1015;       // to GUI, answered by 1006
inline constexpr long ZtApplicationValue = 1016;   // both: as 1013
inline constexpr long ZtInfoNotice = 1017;         // to GUI: data text number, text; a passing notice
inline constexpr long ZtGlobalValue = 1018;        // both: as 1013
inline constexpr long ZtQuestionDefaultNo = 1019;  // to GUI: as 1003, No the default answer
inline constexpr long ZtClose = 1101;              // both: close the target's windows
inline constexpr long ZtWindowMoved = 1102;        // to library: data the display index
inline constexpr long ZtWindowTitle = 1103;        // to GUI: text the title
inline constexpr long ZtHelpTopic = 1111;          // to library: text the topic
inline constexpr long ZtNamedDeviceCommand = 1112; // to a window: text a device command's name
inline constexpr long ZtAnnounceLog = 3000;        // to GUI: before a piece of log text
inline constexpr long ZtAddLog = 3001;             // to GUI: text for the log view
inline constexpr long ZtTranslationString = 3004;  // to GUI: translate, fill in, deliver as data
inline constexpr long ZtColorSetData = 3011;       // to GUI: data the strip size, text a colour frame's patches
inline constexpr long ZtColorSelection = 3013;     // to library: data the patch the mouse moved onto
inline constexpr long ZtColorMarkColors = 3014;    // to GUI: text the marked patches (empty: none)
inline constexpr long ZtColorEdit = 3015;          // to library: data the double-clicked patch
inline constexpr long ZtColorClicked = 3016;       // to library: data the clicked (or dragged onto) patch
inline constexpr long ZtColorSetCmpData = 3021;    // to GUI: as 3011, the colours to compare with

// Owner: windows; codes 2001-2099, 4331-4332, 4400-4999, 5542-5542, 6000-6099, 11100-11199
inline constexpr long ZtConvertToMonitorColor = 2001;
inline constexpr long ZtConvertMonitorColor = 2002;
inline constexpr long ZtICCProfileMgrList = 2003;     // both: the profile list; data the class, text an entry
inline constexpr long ZtICCProfileMgrListEnd = 2004;  // to GUI: the profile list is complete
inline constexpr long ZtGraphCmd = 4331;            // to a graph pane: text drawing commands
inline constexpr long ZtGraphPointSelected = 4332;  // to library: text "x y" of a click on a graph pane
inline constexpr long ZtOpenSimpleTextWindow = 4490;
inline constexpr long ZtSimpleText = 4491;
inline constexpr long ZtMeasureWinOpen = 4600;           // to GUI: data the chart window's id
inline constexpr long ZtMeasureWinMode = 4601;           // both: data the scan mode
inline constexpr long ZtMeasureWinShowStatus = 4602;     // to GUI: text the status line
inline constexpr long ZtMeasureWinManualSelect = 4603;   // a control: picking patches in the chart
inline constexpr long ZtMeasureWinSelectedStrip = 4604;  // to library: data the clicked patch
inline constexpr long ZtMeasureWinIgnoreTID = 4605;      // both: data 1 read strips without a target definition
inline constexpr long ZtMeasureWinComplete = 4606;       // to GUI: every patch is measured
inline constexpr long ZtMeasureWinOverrideCheck = 4608;  // both: data 1 take strips without checking them
inline constexpr long ZtMeasureWinChartSize = 4609;      // to library: text "w h" for the instrument
inline constexpr long ZtMeasureWinMeasuring = 4610;      // both: data 1 measuring (to GUI) or start (to library)
inline constexpr long ZtColorPatchesDoubleClick = 5542;  // to library: after ZtColorEdit, data 0
inline constexpr long ZtOpenFullMoniMeasure = 4920;       // to GUI: data the dialog's id, text the display
inline constexpr long ZtSetMonitorMeasurePoint = 4921;    // to GUI: data the position index
inline constexpr long ZtSetMonitorMeasureMethod = 4922;   // to GUI: data the count, data2 the method
inline constexpr long ZtSetMonitorMeasurePaneDim = 4923;  // to GUI: text width and height
inline constexpr long ZtColorCalculator = 6000;      // to library: open the colour calculator
inline constexpr long ZtColorCalculatorStr = 6001;   // both: data a colour-space code, text the value
inline constexpr long ZtColorCalculatorWhiteBase = 6002;  // both: text the white (a choice or XYZ)
inline constexpr long ZtColorDeltaMeasuring = 6010;  // to library: open the colour-difference window
inline constexpr long ZtColorDeltaRefColor = 6011;     // to GUI: data the space, text the reference
inline constexpr long ZtColorDeltaSampleColor = 6012;  // to GUI: data the space, text the sample
inline constexpr long ZtColorDeltaWhiteBase = 6013;    // both: the white base (XYZ)
inline constexpr long ZtColorDeltaDifference = 6014;   // to GUI: data the difference's kind
inline constexpr long ZtColorDeltaDoMeasure = 6015;    // to library: data the slot to measure
inline constexpr long ZtGamutViewer = 11140;         // both: open the gamut viewer; to GUI data its id
inline constexpr long ZtGamutViewLightness = 11141;  // both: data L* of the section, -1 the projection
inline constexpr long ZtGamutViewProfileSet = 11142;  // both: data the slot, text the profile path
inline constexpr long ZtGamutViewProfileData = 11143;  // to GUI: data the slot (or -1 clear, -2 draw), text the outline
inline constexpr long ZtGamutView3DScript = 11144;             // to GUI: text the 3-D script
inline constexpr long ZtGamutViewProfileSelect = 11145;        // to library: data the slot, data2 0/1/2
inline constexpr long ZtGamutViewProfileSetRendering = 11146;  // both: data the slot (-1 all), data2 the intent
inline constexpr long ZtGamutViewProfileLineColor = 11147;     // to library: data the slot, text "r g b"
inline constexpr long ZtGamutViewCompare = 11148;              // both: data sample, data2 reference
inline constexpr long ZtGamutViewSampleImage = 11149;          // both: data the sampling command

// Owner: devices (the measuring-device choice); codes 7000-7099, 8027-8027
inline constexpr long ZtMDSetUp = 7000;
inline constexpr long ZtMDDeviceEntry = 7001;
inline constexpr long ZtMDSelectDevice = 7002;
inline constexpr long ZtCloseMeasDeviceMenu = 7003;
inline constexpr long ZtMDCorrectionEntry = 7004;
inline constexpr long ZtMDSelectCorrection = 7005;
inline constexpr long ZtMDDeviceCommand = 7006;  // both: a raw command and its reply
inline constexpr long ZtMDConditionEntry = 7007;
inline constexpr long ZtMDSelectCondition = 7008;
inline constexpr long ZtMntrDeviceConnected = 8027;

// Owner: guide (guide types, the guide window); codes 10000-10099
inline constexpr long MCGuideStandard = 10000;
inline constexpr long MCGuideSensor = 10001;
inline constexpr long MCGuideColorimeter = 10002;
inline constexpr long MCGuideManualSensor = 10003;
inline constexpr long MCGuideAutoSensor = 10004;
inline constexpr long MCGuideColorimeterCMY = 10005;
inline constexpr long MCGuideVostra = 10006;
inline constexpr long MCGuideColorimeterLUT = 10007;
inline constexpr long MCGuideManualSensorAdjusted = 10008;
inline constexpr long MCGuideFendral = 10009;
inline constexpr long MCGuideSorn = 10010;
inline constexpr long MCGuideMarqen = 10011;
inline constexpr long MCGuideMarqenBundle = 10012;
inline constexpr long MCGuideFendralNEC = 10013;
inline constexpr long MCGuideHvInfo = 10014;
inline constexpr long MCGuideHvBasic = 10015;
inline constexpr long MCGuideHvPro = 10016;
inline constexpr long MCGuideOrvane = 10017;  // also the GUI's start message
inline constexpr long MCGuideMirtell = 10018;
inline constexpr long MCGuideDicomDisplay = 10019;
inline constexpr long MCGuideXJReminder = 10020;
inline constexpr long MCGuideTrqCalibrator = 10021;
inline constexpr long MCGuideTessmo = 10022;
inline constexpr long MCGuideAuto = 10050;          // to library: open the automatic guide
inline constexpr long MCCreateGuideWindow = 10050;  // to GUI: data the guide's id, text the display
inline constexpr long MCEnablePanel = 10051;
inline constexpr long MCPrevEnable = 10052;
inline constexpr long MCPrevDisable = 10053;
inline constexpr long MCNextEnable = 10054;
inline constexpr long MCNextDisable = 10055;
inline constexpr long MCNextPanel = 10056;
inline constexpr long MCPrevPanel = 10057;
inline constexpr long MCMonitorID = 10058;
inline constexpr long MCGoToPanel = 10059;  // data a page's open command
inline constexpr long MCSetMonitorInfo = 10060;
inline constexpr long MCGuideMode = 10061;  // to GUI: data 1 in a hardware calibration mode, else 0
inline constexpr long MCRemovePanel = 10062;
inline constexpr long MCMeasuringStart = 10063;
inline constexpr long MCUpdateCalibrationModes = 10064;  // to library: data 7, recompute the modes
// to GUI: data what quitting would lose and whether a profile can be saved
// (the bits of MCCalibrationRecord::Work), sent whenever it changes
inline constexpr long MCUnsavedWork = 10065;

// Owner: pages; codes 10100-10719
// A block of 20 from each page's open command, which is also the page's id;
// a measuring page's draw command shows a patch.
inline constexpr long MCSettingsPanel = 10100;
inline constexpr long MCSettingsGamma = 10101;
// Both: data the white mode, text a white's definition; data2 1 (the
// calibration library's typed form) for a colour temperature in the typed
// form, Custom (K): to the GUI the form it is shown in, to the library
// Custom (K) chosen for the white in effect (no new white).
inline constexpr long MCSettingsKelvin = 10102;
inline constexpr long MCSettingsBrightness = 10103;
inline constexpr long MCSettingsKelvinPreset = 10104;  // both: the phosphors page's white in kelvin
inline constexpr long MCSettingsLuminance = 10106;
inline constexpr long MCSettingsGamut = 10107;
inline constexpr long MCSettingsBlackLuminance = 10108;
// To the library: data the field (MCTargets::Field), text as typed.
inline constexpr long MCSettingsTyped = 10109;
inline constexpr long MCSettingsRefused = 10110;  // to GUI: data the field, text "template\ttyped"
inline constexpr long MCSettingsSpecialOptions = 10111;
inline constexpr long MCSettingsSetCalibrationMode = 10112;
inline constexpr long MCSettingsCalibrationModeEnable = 10113;
inline constexpr long MCSettingsAddRefProfile = 10114;
inline constexpr long MCSettingsSetRefProfile = 10115;
inline constexpr long MCSettingsSend = 10116;
inline constexpr long MCSettingOSDLock = 10117;
inline constexpr long MCSettingsPreset = 10118;
inline constexpr long MCSettingsParam = 10119;
inline constexpr long MCBrightnessPanel = 10120;
inline constexpr long MCBrightnessQuality = 10121;
inline constexpr long MCBrightnessStartStopName = 10122;
inline constexpr long MCBrightnessColor = 10123;
inline constexpr long MCBrightnessStartStop = 10124;
inline constexpr long MCContrastPanel = 10140;
inline constexpr long MCContrastQuality = 10141;
inline constexpr long MCContrastStartStopName = 10142;
inline constexpr long MCContrastColor = 10143;
inline constexpr long MCContrastStartStop = 10144;
inline constexpr long MCWhitePointPanel = 10160;
inline constexpr long MCWPRedQuality = 10161;
inline constexpr long MCWPGreenQuality = 10162;
inline constexpr long MCWPBlueQuality = 10163;
inline constexpr long MCWPStartStopName = 10164;
inline constexpr long MCWPColor = 10165;
inline constexpr long MCWPStartStop = 10166;
inline constexpr long MCWPSetInfo = 10167;
inline constexpr long MCWPLuminanceQuality = 10168;
inline constexpr long MCWPTestMode = 10169;
inline constexpr long MCCalibrationPanel = 10180;
inline constexpr long MCAutoStartStopName = 10181;
inline constexpr long MCAutoColor = 10182;
inline constexpr long MCAutoStartStop = 10183;
inline constexpr long MCAutoProgress = 10184;
inline constexpr long MCAutoSuccess = 10185;
// to GUI: while profiling, what a profile made now records, for the page's
// Information: data the target's message (MCSettingsGamma, MCSettingsKelvin,
// MCSettingsLuminance, MCSettingsBlackLuminance), text its value as shown
// ("-" before a measurement); data 0: the page shows the targets again.
inline constexpr long MCAutoRecordedTarget = 10186;
inline constexpr long MCSaveProfilePanel = 10200;
inline constexpr long MCProfileName = 10202;
inline constexpr long MCSaveProfile = 10203;
inline constexpr long MCSetProfileType = 10204;
inline constexpr long MCSetChromaticAdaptation = 10205;  // also taken by the targets page
inline constexpr long MCSavedFullProfileName = 10206;
inline constexpr long MCSaveProfileCopyright = 10207;
inline constexpr long MCSaveProfileTextTag = 10208;
inline constexpr long MCSaveProfileCreator = 10209;
inline constexpr long MCSaveProfileFormat = 10210;
inline constexpr long MCTestPanel = 10220;
inline constexpr long MCTestStartStopName = 10221;
inline constexpr long MCTestColor = 10222;
inline constexpr long MCTestSetText = 10223;
inline constexpr long MCTestStartStop = 10224;
inline constexpr long MCTestSetMoreText = 10225;
inline constexpr long MCTestSetGraph = 10226;  // to GUI: data the test colour (-1 at the end)
inline constexpr long MCTestSaveReport = 10227;
inline constexpr long MCTestShowCertification = 10228;  // to GUI: data 1 the display complies, else 0
inline constexpr long MCTestData = 10229;
inline constexpr long MCTestProgress = 10230;
inline constexpr long MCTestProfile = 10231;      // both: text the profile to validate
inline constexpr long MCTestProfileInfo = 10232;  // to GUI: data 0 name, 1 path, 2 simulated profile
inline constexpr long MCBrightnessPictPanel = 10240;
inline constexpr long MCContrastPictPanel = 10260;
inline constexpr long MCGammaManualPanel = 10280;
inline constexpr long MCGammaSetColor = 10281;  // to GUI: data 0 the patch, 1 the background
inline constexpr long MCGammaVal = 10282;       // both: data the slider position
inline constexpr long MCFlatPanel = 10283;      // both: data 0 or 1
inline constexpr long MCGamutPanel = 10300;
inline constexpr long MCSetGamut = 10301;         // to GUI: the primaries' x, y times 1000
inline constexpr long MCSetGamutabCurve = 10303;  // to GUI: the 18-hue ring as a*, b* pairs
inline constexpr long MCCurvesPanel = 10320;
inline constexpr long MCSetCurve = 10321;           // to GUI: data the channel, text the curve
inline constexpr long MCCurvesEditChannel = 10322;  // both: data the channel, text "1" or "0"
inline constexpr long MCCurvesEditValue = 10323;    // both: data the point, text its shift
inline constexpr long MCCurvesEditReset = 10324;
inline constexpr long MCPhosphorsPanel = 10340;
inline constexpr long MCSetPhosphors = 10341;     // both: data the menu entry, text its name or the primaries
inline constexpr long MCSelectPhosphors = 10342;  // to GUI: data the selection
inline constexpr long MCPhosphorCount = 10343;    // to GUI: data the menu's entries
inline constexpr long MCImportPhosphors = 10344;  // to library: text a profile's path
inline constexpr long MCMeasGammaPanel = 10360;
inline constexpr long MCMeasGammaStartStop = 10361;
inline constexpr long MCMeasGammaStartStopName = 10362;
inline constexpr long MCMeasGammaColor = 10363;
inline constexpr long MCSetGammaStr = 10364;
inline constexpr long MCGammaQuality = 10365;
inline constexpr long MCCMYSetupPanel = 10380;
inline constexpr long MCCMYSetupStartStop = 10381;
inline constexpr long MCCMYSetupStartStopName = 10382;
inline constexpr long MCCMYSetupColor = 10383;
inline constexpr long MCCMYSetupHueQuality = 10384;
inline constexpr long MCCMYSetupChromaQuality = 10385;
inline constexpr long MCCMYSetupSetChannel = 10386;
inline constexpr long MCTestFendralPanel = 10400;
inline constexpr long MCTestFendralStartStopName = 10401;
inline constexpr long MCTestFendralColor = 10402;
inline constexpr long MCTestFendralStartStop = 10403;
inline constexpr long MCInfoFendralPanel = 10420;
inline constexpr long MCInfoFendralSetText = 10421;  // to GUI: gamma, kelvin and luminance lines
inline constexpr long MCInfoFendralGamut = 10422;          // to GUI: the primaries' x, y times 1000
inline constexpr long MCInfoFendralGamutCoverage = 10423;  // to GUI: three coverage percentages
inline constexpr long MCSelectProfilePanel = 10440;
inline constexpr long MCSetProfile = 10441;
inline constexpr long MCSelectProfileProgress = 10442;
inline constexpr long MCSelectProfileSetProfile = 10443;
inline constexpr long MCSelectProfileSettings = 10444;
inline constexpr long MCSelectProfileDate = 10445;
inline constexpr long MCSelectProfileOption = 10446;  // both: data 1, data2 the display filter
// to GUI: text why the chosen profile is unusable; data 0 it is damaged, 1
// its file was removed
inline constexpr long MCSelectProfileDamaged = 10447;
inline constexpr long MCSelectProfileFile = 10448;     // to GUI: data the entry, text its file's full path
inline constexpr long MCAmbientLightPanel = 10450;
inline constexpr long MCAmbientLightStartStopName = 10451;
inline constexpr long MCAmbientLightStartStop = 10452;
inline constexpr long MCAmbientLightKelvin = 10453;
inline constexpr long MCAmbientLightLuminance = 10454;
inline constexpr long MCAmbientLightXYZ = 10455;
inline constexpr long MCAmbientLightLuminanceQuality = 10456;
inline constexpr long MCAmbientLightKelvinQuality = 10457;
inline constexpr long MCAmbientLightSpectrum = 10458;
inline constexpr long MCSettingsAdvanced = 10470;  // the Advanced Mode settings
inline constexpr long MCCertificationPanel = 10480;
inline constexpr long MCCertificationStartStop = 10481;
inline constexpr long MCCertificationStartStopName = 10482;
inline constexpr long MCCertificationColor = 10483;
inline constexpr long MCCertificationSetText = 10484;
inline constexpr long MCCertificationSave = 10486;
inline constexpr long MCCertificationSetColorID = 10487;
inline constexpr long MCMeasuredValues = 10500;  // to GUI: the value lines of any measuring page
inline constexpr long MCInfoPanel = 10510;
inline constexpr long MCInfoMonitorName = 10511;
inline constexpr long MCInfoMonitorRect = 10512;
inline constexpr long MCInfoMonitorProfile = 10513;
inline constexpr long MCInfoProfileDate = 10514;
inline constexpr long MCInfoProfileTag = 10515;  // both: data the tag signature, text the tag's text
inline constexpr long MCInfoProfileCreator = 10516;
inline constexpr long MCInfoMonitorNECDetails = 10517;
inline constexpr long MCInfoMonitorDetails = 10518;
inline constexpr long MCMeasurePanel = 10530;
inline constexpr long MCMeasureStartStop = 10531;
inline constexpr long MCMeasureStartStopName = 10532;
inline constexpr long MCMeasureColor = 10533;
inline constexpr long MCMeasureChartLoad = 10534;  // to library: data -1 clear, -2 CGATS text, else a file
inline constexpr long MCMeasureChartSave = 10535;  // both: data a colour type or 0; data2 -1 as text
inline constexpr long MCMeasureChartProgress = 10536;  // to GUI: patches done x 1000 / N
inline constexpr long MCFinetunePanel = 10540;
inline constexpr long MCFinetuneColor = 10541;
inline constexpr long MCFinetuneMeasure = 10542;
inline constexpr long MCFinetuneMeasureData = 10543;  // to GUI: data 0 XYZ, 1 temperature, 2 luminance
inline constexpr long MCFinetuneRedEdit = 10544;  // both: the red offset in slider units
inline constexpr long MCFinetuneGreenEdit = 10545;
inline constexpr long MCFinetuneBlueEdit = 10546;
inline constexpr long MCFinetuneBrightnessEdit = 10547;
inline constexpr long MCFinetuneApply = 10548;
inline constexpr long MCFinetuneRevert = 10549;
inline constexpr long MCTavecPanel = 10550;
inline constexpr long MCFinetuneKelvinEdit = 10559;  // both: the kelvin offset
inline constexpr long MCLightBoxPanel = 10560;
inline constexpr long MCLightBoxStartStopName = 10561;
inline constexpr long MCLightBoxStartStop = 10562;
inline constexpr long MCLightBoxMeasure = 10563;
inline constexpr long MCLightBoxKelvin = 10564;
inline constexpr long MCLightBoxLuminance = 10565;
inline constexpr long MCLightBoxXYZ = 10566;
inline constexpr long MCLightBoxSpectrum = 10569;
inline constexpr long MCLightBoxTargetLuminance = 10570;  // to library: text "Cd/m2" emission, else ambient
inline constexpr long MCLightboxProgress = 10571;
inline constexpr long MCLightboxInfo = 10572;
inline constexpr long MCLightBoxSetBrightness = 10573;    // both: text the level, 0 to 1
inline constexpr long MCLightBoxLoad = 10574;
inline constexpr long MCLightBoxSave = 10575;
inline constexpr long MCDicomPanel = 10580;
inline constexpr long MCFendralReminderSavePreferences = 10591;
inline constexpr long MCFendralReminderSetCalibrationInterval = 10592;
inline constexpr long MCFendralReminderLastProfileIndex = 10593;
inline constexpr long MCFendralReminderSelectedProfiles = 10594;  // data 0 first, 1 second profile
inline constexpr long MCFendralReminderPathToBinary = 10595;
inline constexpr long MCFendralReminderUpdate = 10596;
inline constexpr long MCSettingsStabilizer = 10600;  // the targets page's further settings
inline constexpr long MCSettingsReminder = 10601;
inline constexpr long MCSettingsUniformity = 10602;
inline constexpr long MC3DLUTPanel = 10610;
inline constexpr long MC3DLUTProfileEntry = 10611;  // to GUI: data the list index, text the entry
inline constexpr long MC3DLUTActivate = 10612;      // to library: data the chosen entry's index
inline constexpr long MC3DLUTProgress = 10613;      // to GUI: data 0 to 1000
inline constexpr long MCMeasureCorrectionPanel = 10700;
inline constexpr long MCMeasureCorrectionColor = 10701;
inline constexpr long MCMeasureCorrectionStartStopName = 10702;  // both: the start/stop button
inline constexpr long MCEDIDColorantRed = 10704;    // both: text the EDID x and y
inline constexpr long MCEDIDColorantGreen = 10705;
inline constexpr long MCEDIDColorantBlue = 10706;
inline constexpr long MCEDIDColorantWhite = 10707;
inline constexpr long MCDeviceName = 10708;
inline constexpr long MCDeviceSerial = 10709;
inline constexpr long MCDisplayName = 10710;
inline constexpr long MCDeviceUVFilter = 10711;

// Owner: display evaluation (the monitor test's window and texts); codes 8000-8026, 8028-8099
inline constexpr long ZtOpenMntrTestWindow = 8000;  // to GUI: data the window's id, text the display
inline constexpr long ZtMntrTestShowColor = 8001;
inline constexpr long ZtMntrTestInit = 8002;          // to library: measure the white reference
inline constexpr long ZtMntrTestMeasure = 8003;       // to library: measure the patch
inline constexpr long ZtMntrTestRGBStr = 8004;
inline constexpr long ZtMntrTestLabStr = 8005;  // to GUI: a Lab text
inline constexpr long ZtMntrTestXYZStr = 8006;
inline constexpr long ZtMntrTestRefXYZStr = 8007;     // both: the white reference XYZ
inline constexpr long ZtMntrTestMeasLabStr = 8008;
inline constexpr long ZtMntrTestMeasXYZStr = 8009;
inline constexpr long ZtMntrTestDeltaStr = 8010;
inline constexpr long ZtMntrTestMeasureEnable = 8011;  // to GUI: data 1 when measuring is possible
inline constexpr long ZtMntrTestMonitorID = 8012;      // to library: data the display index
inline constexpr long ZtMntrAttachCalculator = 8014;
inline constexpr long ZtMntrTestDumpEDID = 8015;
inline constexpr long ZtMntrTestAmbientMeasure = 8018;  // to library; as a control, the button polling
inline constexpr long ZtMntrTestAmbientLightKelvin = 8019;
inline constexpr long ZtMntrTestAmbientLightLuminance = 8020;
inline constexpr long ZtMntrTestAmbientLightXYZ = 8021;
inline constexpr long ZtMntrTestAmbientLightSpectrum = 8022;
inline constexpr long ZtMntrTestAnalyze = 8013;
inline constexpr long ZtMntrTestProgress = 8016;
inline constexpr long ZtMntrTestSave = 8024;
inline constexpr long ZtMntrTestStatus = 8026;
inline constexpr long ZtMntrTestUniformityCheck = 8028;
inline constexpr long ZtMntrTestQuality = 8030;
inline constexpr long ZtMntrTestReportHtml = 8017;        // both: to GUI the report as HTML text
inline constexpr long ZtMntrTestSaveShortReport = 8025;   // to library: save the short report
inline constexpr long ZtMntrTestMonitorInfo = 8029;       // to GUI: the display's information text
inline constexpr long ZtMntrTestMatchColor = 8031;        // to library: start or stop colour matching
inline constexpr long ZtMntrTestSetTargetColor = 8032;    // to library: text the XYZ to match
inline constexpr long ZtMntrTestTargetWhiteStr = 8033;    // to library: text the target white
inline constexpr long ZtMntrTestFinished = 8034;          // to GUI: an analysis has ended
inline constexpr long ZtMntrTestUniformityFinished = 8035;  // to GUI: the uniformity window has closed
inline constexpr long ZtOpenDisplayEvalWindow = 8023;  // both: open an evaluation window; to GUI data the id
inline constexpr long ZtMntrTestMethod = 8036;         // both: data the certification mode, data2 the points
inline constexpr long ZtMntrTestReference = 8037;      // both: data the reference chart (-4 clear, -1 done)
inline constexpr long ZtMntrTestGamutColor = 8038;     // both: text an RGB colour of the gamut preview
// to GUI: why the display has not passed, each failed criterion with its
// figure, one a line; empty when it passed
inline constexpr long ZtMntrTestVerdictReasons = 8039;

// Owner: DICOM test (the DICOM page's window); codes 5030-5039
inline constexpr long ZtOpenDicomMntrTestWindow = 5030;  // to GUI: data the window's id, text the display
inline constexpr long ZtDicomGrayShades = 5032;          // to library: data the shade count
inline constexpr long ZtDicomSettingsExportDir = 5033;   // both: text key TAB value

// Owner: full-screen measuring window (the library's measuring window and its dialog); codes 4100-4199
inline constexpr long ZtMeasureMonitorOpen = 4100;  // to GUI: data the dialog's id
inline constexpr long ZtMeasureMonitorStartStop = 4101;
inline constexpr long ZtMeasureMonitorStartStopName = 4102;
inline constexpr long ZtMeasureMonitorColor = 4103;
inline constexpr long ZtMeasureMonitorProgress = 4104;  // to GUI: data per mille of the run
inline constexpr long ZtMeasureMonitorInterval = 4105;
inline constexpr long ZtMeasureEnd = 4106;  // in the library: data the measuring window

// Owner: threads (between a worker thread and its owner); codes 13000-13099
inline constexpr long ZtThreadStopMssg = 13001;

// Owner: tests (the test application library's requests, test choices); codes 2900-2999
inline constexpr long ZtTestAsk = 2901;
inline constexpr long ZtTestAnswered = 2902;
inline constexpr long ZtTestGreet = 2903;
inline constexpr long ZtTestGreeting = 2904;
inline constexpr long ZtTestLoadPlugins = 2905;
inline constexpr long ZtTestPluginsLoaded = 2906;
inline constexpr long ZtTestAskFile = 2907;
inline constexpr long ZtTestFileAnswer = 2908;
inline constexpr long ZtTestAskChoice = 2909;
inline constexpr long ZtTestChoiceAnswer = 2910;
inline constexpr long ZtTestSendTranslated = 2911;
inline constexpr long ZtTestScriptRun = 2912;      // to the scripted library: send the queued requests
inline constexpr long ZtTestUpdateUI = 2913;       // to GUI: let the toolkit process its events now
inline constexpr long ZtTestChoiceAdd = 2920;
inline constexpr long ZtTestChoiceSet = 2921;

#endif
