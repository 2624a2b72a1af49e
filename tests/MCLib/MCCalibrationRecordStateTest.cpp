// The record as a state machine: random sequences of what a user does (type
// a target, choose one, change page, tick a channel, finetune, Reset,
// calibrate (over a finetuning answering the question), save (also over a
// profile saved before, answering the question), activate, quit and start
// again, Edit Whitepoint (leaving it answering its question), Lightbox, the
// profile test's pages, T-AVEC's uniformity, test and report (also over a
// report saved before, answering the question), a target's field left with
// a click on its radio button), sent as the GUI sends them to the product's guide, on a
// display whose profile holds a 'vcgt' or none. After every
// step the fields the GUI was sent, the record, what the calibration aims
// at, the stored settings, the card and what quitting would lose must agree
// with a model of the user's actions, and nothing typed may have been
// changed; the preferences file holds what was accepted after every step
// (a crash keeps it), the white's form (Custom (K) typed or clicked, a list
// choice) among it; a finetuning that makes tones one level says so. A failing sequence is shrunk to its
// shortest form and printed, to be kept below as a regular test.
//
// ZT_RECORD_SEQUENCES (default 250 per worker process, one worker per
// core, at least two; ZT_RECORD_WORKERS sets how many) sets how many
// sequences run, and ZT_RECORD_SEED their seed (default: a fixed one); each
// failure prints the seed, the sequence's number and its shrunk form.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MCFinetuneDefinition.h"
#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCGuideTavec.h"
#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCTargets.h"
#include "MCOrvaneRig.h"
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"
#include "support/ZtWorkerProcesses.h"

namespace mccalibrationrecordstate_test {

namespace fd = mcfinetunedefinition;
namespace fs = std::filesystem;

// A display profile that holds a 'vcgt' (colord's, from colord-data).
constexpr const char* kVcgtProfile = "/usr/share/color/icc/colord/Bluish.icc";
using R = MCCalibrationRecord;
using Table = std::vector<double>;  // 3 x 256 entries, 0 to 1

// --- A calibration replayed --------------------------------------------------------------------

// The iterative calibrator on data one real run measured (its stored
// measurements): started, it takes them and ends at the next heartbeat, so
// the calibration page, the guide and the record go through the end of a
// run as after a real one, and what it leaves in force (curves, model,
// profile) comes from the same data by the same code.
class ReplayedCalibration : public MCIterCalibration {
 public:
  ReplayedCalibration(MCGuide& guide, const ZtDataBase& measured)
      : MCIterCalibration(guide.GetSettings(), guide.GetCalibrator(), guide.GetMonitorTrafo(),
                          kZtCalibrationIterative),
        mMeasured(measured) {}
  void Start() override {
    MCIterCalibration::Start();
    mState = -1;
    MCIterCalibration::LoadSettings(mMeasured);
    mState = 999;  // the next step ends the run
  }

 private:
  ZtDataBase mMeasured;
};

// The measurements of one real run (6500 K, gamma 2.2, 100 cd/m2, the
// quickest speed) on the rig's display, made once per program.
ZtDataBase& PreparedCalibration() {
  static ZtDataBase measured;
  return measured;
}
void PrepareCalibration(mcorvanerig::OrvaneRig& rig) {
  if (PreparedCalibration().GetCount() > 0) return;
  if (rig.Calibrate(6500, 2200, 100)) rig.Guide().GetCalibrationPanel()->SaveSettings(PreparedCalibration());
}

// --- Steps -------------------------------------------------------------------------------------

enum class Act {
  kType,      // a: field (MCTargets::Field), text: what is typed, then Tab (b 0) or a click on the field's
              // radio button (b 1), which sends the field's value again
  kChoose,    // a: 1 kelvin list, 2 tone curve, 3 "Maximum", 4 "Lowest Black", 5 Custom (K) clicked; b: the
              // value
  kPage,      // a: the page's open command; b: the answer (1 yes, 0 no) to a question on leaving
  kTick,      // a: channel, b: 1 ticked
  kFinetune,  // a: point, b: value
  kReset,
  kCalibrate,  // b: the answer (1 yes, 0 no) to the question over a finetuning no profile holds
  kSave,       // a: which profile saved in the sequence to save over (-1 a new name); b: the answer
  kActivate,   // a: which profile saved in the sequence
  kRestart,
  kWhite,     // a: the slider's command (10559, 10547, 10545) or 10549 Reset, 10542 Measure, 10548 Calibrate
  kLightbox,  // a: 0 the page, 1 to 99 the light level in per cent, -1 Save to Profile
  kDisplay,   // a: 1 the display's profile holds a 'vcgt' (colord's Bluish.icc), 0 none (sRGB)
  kUniformity,  // T-AVEC's Uniformity pressed (no instrument answers in full screen here)
  kTavecTest,   // T-AVEC's Start: a whole test run
  kReport,      // T-AVEC's Save after a test: a 0 a new file, 1 over the last report saved; b: the answer
};

struct Step {
  explicit Step(Act act_ = Act::kReset, long a_ = 0, long b_ = 1, std::string text_ = std::string())
      : act(act_), a(a_), b(b_), text(std::move(text_)) {}
  Act act;
  long a;
  long b;
  std::string text;
};

struct Name {
  long value;
  const char* name;
};
constexpr Name kFields[] = {{MCTargets::kKelvin, "kelvin"},       {MCTargets::kWhiteXY, "xy"},
                            {MCTargets::kWhiteXYZ, "XYZ"},        {MCTargets::kWhiteLab, "Lab"},
                            {MCTargets::kLuminance, "luminance"}, {MCTargets::kBlackLuminance, "black"}};
constexpr Name kPages[] = {{MCSettingsPanel, "settings"},
                           {MCCalibrationPanel, "calibration"},
                           {MCCurvesPanel, "finetuning"},
                           {MCSaveProfilePanel, "save"},
                           {MCSelectProfilePanel, "select"},
                           {MCFinetunePanel, "editwhite"},
                           {MCLightBoxPanel, "lightbox"},
                           {MCMeasGammaPanel, "gamma"},
                           {MCWhitePointPanel, "whitepoint"},
                           {MCTestPanel, "test"},
                           {MCTavecPanel, "tavec"}};
constexpr Name kChoices[] = {{1, "kelvin"}, {2, "tone"}, {3, "maximum"}, {4, "lowest"}, {5, "custom"}};
constexpr Name kWhiteControls[] = {{MCFinetuneKelvinEdit, "kelvin"}, {MCFinetuneBrightnessEdit, "luminance"},
                                   {MCFinetuneGreenEdit, "tone"},    {MCFinetuneRevert, "reset"},
                                   {MCFinetuneMeasure, "measure"},   {MCFinetuneApply, "calibrate"}};

template <size_t N>
const char* NameOf(const Name (&names)[N], long value) {
  for (const Name& n : names) {
    if (n.value == value) return n.name;
  }
  return "?";
}
template <size_t N>
long ValueOf(const Name (&names)[N], const std::string& name) {
  for (const Name& n : names) {
    if (name == n.name) return n.value;
  }
  return 0;
}

// One step as a line: "type luminance [20.5]", "page finetuning", …
std::string ToText(const Step& s) {
  std::ostringstream out;
  switch (s.act) {
    case Act::kType:
      out << "type " << NameOf(kFields, s.a) << " [" << s.text << "]";
      if (s.b == 1) out << " click";
      break;
    case Act::kChoose:
      out << "choose " << NameOf(kChoices, s.a) << " " << s.b;
      break;
    case Act::kPage:
      out << "page " << NameOf(kPages, s.a);
      if (s.b == 0) out << " no";
      break;
    case Act::kTick:
      out << "tick " << s.a << " " << s.b;
      break;
    case Act::kFinetune:
      out << "finetune " << s.a << " " << s.b;
      break;
    case Act::kReset:
      out << "reset";
      break;
    case Act::kCalibrate:
      out << "calibrate";
      if (s.b == 0) out << " no";
      break;
    case Act::kSave:
      out << "save";
      if (s.a >= 0) out << " over " << s.a << (s.b ? " yes" : " no");
      break;
    case Act::kActivate:
      out << "activate " << s.a;
      break;
    case Act::kRestart:
      out << "restart";
      break;
    case Act::kWhite:
      out << "white " << NameOf(kWhiteControls, s.a) << " " << s.b;
      break;
    case Act::kLightbox:
      out << "lightbox";
      if (s.a > 0) out << " level " << s.a;
      if (s.a < 0) out << " save";
      break;
    case Act::kDisplay:
      out << "display " << (s.a ? "vcgt" : "plain");
      break;
    case Act::kUniformity:
      out << "uniformity";
      break;
    case Act::kTavecTest:
      out << "tavec test";
      break;
    case Act::kReport:
      out << "report";
      if (s.a == 1) out << " over " << (s.b ? "yes" : "no");
      break;
  }
  return out.str();
}

Step FromText(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  Step s{Act::kReset};
  std::string after;  // what follows the text in brackets
  const auto rest = [&] {
    std::string text;
    std::getline(in, text);
    const size_t open = text.find('['), close = text.rfind(']');
    if (close != std::string::npos) after = text.substr(close + 1);
    return open == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
  };
  std::string name;
  if (word == "type") {
    in >> name;
    const std::string text = rest();
    s = Step{Act::kType, ValueOf(kFields, name), after.find("click") != std::string::npos ? 1 : 0, text};
  } else if (word == "choose") {
    in >> name >> s.b;
    s.act = Act::kChoose;
    s.a = ValueOf(kChoices, name);
  } else if (word == "page") {
    std::string answer;
    in >> name >> answer;
    s = Step{Act::kPage, ValueOf(kPages, name), answer == "no" ? 0 : 1};
  } else if (word == "tick" || word == "finetune") {
    s.act = word == "tick" ? Act::kTick : Act::kFinetune;
    in >> s.a >> s.b;
  } else if (word == "calibrate") {
    std::string answer;
    in >> answer;
    s = Step{Act::kCalibrate, 0, answer == "no" ? 0 : 1};
  } else if (word == "save") {
    std::string over, answer;
    s = Step{Act::kSave, -1};
    if (in >> over >> s.a >> answer) s.b = answer == "yes" ? 1 : 0;
  } else if (word == "activate") {
    s.act = Act::kActivate;
    in >> s.a;
  } else if (word == "restart") {
    s.act = Act::kRestart;
  } else if (word == "white") {
    in >> name >> s.b;
    s.act = Act::kWhite;
    s.a = ValueOf(kWhiteControls, name);
  } else if (word == "display") {
    in >> name;
    s = Step{Act::kDisplay, name == "vcgt" ? 1 : 0};
  } else if (word == "uniformity") {
    s.act = Act::kUniformity;
  } else if (word == "tavec") {
    s.act = Act::kTavecTest;
  } else if (word == "report") {
    std::string over, answer;
    s = Step{Act::kReport, 0};
    if (in >> over >> answer) s = Step{Act::kReport, 1, answer == "yes" ? 1 : 0};
  } else if (word == "lightbox") {
    s.act = Act::kLightbox;
    in >> name;
    if (name == "level") in >> s.a;
    if (name == "save") s.a = -1;
  }
  return s;
}

std::string ToText(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& s : steps) text += "  " + ToText(s) + "\n";
  return text;
}

// --- The model ---------------------------------------------------------------------------------

// The targets as the user set them.
struct Targets {
  int whiteMode = 5000;
  std::vector<double> whiteDef;
  // A colour temperature in the typed form (Custom (K)); unknown after an
  // activation, which the model does not follow in this.
  std::optional<bool> kelvinTyped = false;
  int toneCurve = 1800;
  double luminance = 120;
  double brightness = 1;
  bool relative = false;
  double black = 0;
};

// A number as a whole typed text reads, by the rule of the fields: plain
// decimals with an optional sign and exponent, blanks around; empty when it
// is none.
std::optional<double> TypedNumber(const std::string& word) {
  if (word.empty()) return std::nullopt;
  for (char c : word) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e'))
      return std::nullopt;
  }
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<double> TypedNumbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  std::string word;
  while (in >> word) {
    const auto v = TypedNumber(word);
    if (!v) return {};
    values.push_back(*v);
  }
  return values;
}

struct Profile {
  std::string path;
  Table card;  // the table it carries
  Table base;
  fd::Points points[3];  // the finetuning it holds, per channel
  Targets targets;
  // Whether its information record holds targets: a profile made by a
  // calibration does; one updated from a profile that held none does not.
  bool hasTargets = false;
};

struct Model {
  Targets targets;
  Table firstCard;  // the calibration of the display's first profile: its 'vcgt', else linear
  long page = MCSettingsPanel;
  bool ticked[3] = {true, true, true};
  fd::Points points[3] = {};  // finetuning in force, per channel
  fd::Points savedPoints[3] = {};
  Table base;  // the table the finetuning is made on
  bool calibrationBase = false;
  Targets calibrated;  // the targets of the calibration in force
  bool calibrationUnsaved = false;
  bool profileFile = true;
  bool whiteAdjusted = false;
  bool whiteMeasured = false;
  bool lightUnsaved = false;  // a light level set and not saved to a profile
  // The level last set and the one last saved (-1: not known here, as after
  // a restart restores a profile's level); setting the saved level again
  // leaves nothing unsaved, as the record compares the two.
  long lightLevel = -1;
  long lightSavedLevel = -1;
  bool tavecResults = false;  // a T-AVEC test ran to its end in this run of the program
  std::vector<Profile> profiles;
  int active = -1;  // the active one of profiles; -1 the display's first
};

bool SamePoints(const fd::Points (&a)[3], const fd::Points (&b)[3]) {
  for (int c = 0; c < 3; ++c) {
    if (a[c] != b[c]) return false;
  }
  return true;
}

bool HasFinetuning(const Model& m) {
  for (const auto& p : m.points) {
    for (double v : p) {
      if (v != 0) return true;
    }
  }
  return false;
}

Table FinetunedTable(const Table& base, const fd::Points (&points)[3]) {
  Table table(768);
  for (size_t c = 0; c < 3; ++c) {
    const std::vector<double> curve(base.begin() + static_cast<long>(c * 256),
                                    base.begin() + static_cast<long>(c * 256 + 256));
    const std::vector<double> tuned = fd::Finetuned(curve, points[c]);
    std::copy(tuned.begin(), tuned.end(), table.begin() + static_cast<long>(c * 256));
  }
  return table;
}

// The table in force: the base finetuned by the points in force. Every
// check asks for it and few steps change it, so the last one is kept.
Table InForce(const Model& m) {
  struct Last {
    Table base;
    fd::Points points[3];
    Table table;
  };
  thread_local Last last;
  if (last.table.empty() || last.base != m.base || !SamePoints(last.points, m.points)) {
    last.table = FinetunedTable(m.base, m.points);
    last.base = m.base;
    for (int c = 0; c < 3; ++c) last.points[c] = m.points[c];
  }
  return last.table;
}

long ExpectedWork(const Model& m) {
  long work = 0;
  if (m.calibrationUnsaved) work |= R::kCalibration;
  const bool finetuning = !SamePoints(m.points, m.savedPoints);
  if (finetuning) work |= R::kFinetuning;
  if (m.whiteAdjusted) work |= R::kWhiteAdjustment;
  if (m.lightUnsaved) work |= R::kLightBoxLevel;
  if (m.calibrationBase || (finetuning && m.profileFile)) work |= R::kProfileToSave;
  return work;
}

// What a point's field shows: the value the ticked channels share, else the
// one furthest from 0 (the first of equals); 0 with none ticked.
double ShownPoint(const Model& m, int point) {
  double shown = 0;
  for (int c = 0; c < 3; ++c) {
    const double v = m.points[c][static_cast<size_t>(point)];
    if (m.ticked[c] && std::fabs(v) > std::fabs(shown)) shown = v;
  }
  return shown;
}

// --- The GUI's fields, as the library's messages set them --------------------------------------

struct Fields {
  std::optional<long> whiteMode;
  std::string whiteText;
  std::optional<bool> relative;
  std::string luminance;
  std::optional<std::string> black;
  std::optional<long> toneCurve;
  std::array<std::optional<long>, 5> points;
  std::array<std::optional<bool>, 3> ticks;
  long work = -1;
  std::vector<std::string> refusals;
  std::vector<std::string> measured;  // 10543: XYZ, temperature, luminance
  std::map<long, long> white;         // Edit Whitepoint's sliders as the page shows them
  std::optional<bool> tavecSave;      // whether T-AVEC's Save is on
};

void Apply(Fields& f, const zttest::DeviceHost::Message& m) {
  switch (m.cmd) {
    case MCSettingsKelvin:
      f.whiteMode = m.data;
      f.whiteText = m.text;
      break;
    case MCSettingsBrightness:
      f.relative = true;
      break;
    case MCSettingsLuminance:
      f.relative = false;
      f.luminance = m.text.empty() ? std::to_string(m.data) : m.text;
      break;
    case MCSettingsBlackLuminance:
      f.black = m.text;
      break;
    case MCSettingsGamma:
      f.toneCurve = m.data;
      break;
    case MCCurvesEditValue:
      if (m.data >= 0 && m.data < 5) f.points[static_cast<size_t>(m.data)] = std::atol(m.text.c_str());
      break;
    case MCCurvesEditChannel:
      if (m.data >= 0 && m.data < 3) f.ticks[static_cast<size_t>(m.data)] = m.text == "1";
      break;
    case MCUnsavedWork:
      f.work = m.data;
      break;
    case MCSettingsRefused:
      f.refusals.push_back(m.text);
      break;
    case MCFinetuneKelvinEdit:
    case MCFinetuneBrightnessEdit:
    case MCFinetuneRedEdit:
    case MCFinetuneGreenEdit:
    case MCFinetuneBlueEdit:
      f.white[m.cmd] = m.data;
      break;
    case ZtEnableControl:
      if (m.data == ZtMntrTestSave) f.tavecSave = m.text == "1";
      break;
    case MCFinetuneMeasureData:
      if (f.measured.size() < 3) f.measured.resize(3);
      if (m.data >= 0 && m.data < 3) f.measured[static_cast<size_t>(m.data)] = m.text;
      break;
    default:
      break;
  }
}

// --- The world: the guide on its display, the model, the fields --------------------------------

class World {
 public:
  explicit World(mcorvanerig::OrvaneRig& rig) : mRig(rig) {}

  // A fresh display, settings and profile; the guide started and its first
  // page shown.
  void Begin() {
    mRig.Quit();
    ZtApplication::Instance()->GetPreferences()->Clear();
    fs::remove(zttest::Bytes(ZtApplication::Instance()->PreferencesFile().GetFullName()));
    for (const std::string& path : mSaved) fs::remove(path);
    mSaved.clear();
    for (const std::string& path : mReports) fs::remove(path);
    mReports.clear();
    const std::string first = mRig.Host().Home().Path("first.icc");
    fs::copy_file(mFirstWithTable ? kVcgtProfile : zttest::kSRGBProfile, first,
                  fs::copy_options::overwrite_existing);
    ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(ZtString(first.c_str())), 0);
    zttest::LoadVideoCardTable(0, -1);
    mModel = Model();
    mModel.base = Identity();
    mModel.firstCard = mFirstWithTable ? VcgtTable(kVcgtProfile) : Identity();
    mWhite.clear();
    mFields = Fields();
    mRig.ClearSent();
    mSeen = 0;
    mNameCount = 0;
    StartGuide();
    Send(MCSettingsSpecialOptions, 2, "", 2);
    SettingsShown();
    Take();
  }

  // One step: sent as the GUI sends it, the model told; then every check.
  // An empty answer when all agree, else what disagrees.
  std::string Do(const Step& s) {
    mProblems.clear();
    mFields.refusals.clear();
    // What a page's controls do is done on that page only: elsewhere (a
    // shrunk sequence) the step is left out.
    const long needed = s.act == Act::kType || s.act == Act::kChoose ? MCSettingsPanel
                        : s.act == Act::kTick || s.act == Act::kFinetune || s.act == Act::kReset
                            ? MCCurvesPanel
                        : s.act == Act::kWhite ? MCFinetunePanel
                                               : 0;
    if (needed != 0 && needed != mModel.page) return std::string();
    switch (s.act) {
      case Act::kType:
        Type(s);
        break;
      case Act::kChoose:
        Choose(s);
        break;
      case Act::kPage:
        GoTo(s.a, s.b);
        break;
      case Act::kTick:
        Send(MCCurvesEditChannel, s.a, s.b ? "1" : "0");
        mModel.ticked[s.a] = s.b != 0;
        mFields.ticks[static_cast<size_t>(s.a)] = s.b != 0;  // the box shows the click
        Take();
        break;
      case Act::kFinetune:
        Finetune(static_cast<int>(s.a), static_cast<double>(s.b));
        break;
      case Act::kReset:
        Send(MCCurvesEditReset, 10023);
        for (auto& p : mModel.points) p = {};
        Take();
        break;
      case Act::kCalibrate:
        Calibrate(s.b);
        break;
      case Act::kSave:
        Save(static_cast<int>(s.a), s.b);
        break;
      case Act::kActivate:
        Activate(static_cast<int>(s.a));
        break;
      case Act::kRestart:
        Restart();
        break;
      case Act::kWhite:
        White(s.a, s.b);
        break;
      case Act::kLightbox:
        Lightbox(s.a);
        break;
      case Act::kDisplay:
        mFirstWithTable = s.a != 0;
        Begin();
        break;
      case Act::kUniformity:
        Uniformity();
        break;
      case Act::kTavecTest:
        TavecTest();
        break;
      case Act::kReport:
        SaveReport(s.a, s.b);
        break;
    }
    Check();
    return mProblems;
  }

  // The display's first profile for the next Begin: one with a 'vcgt'.
  void SetFirstWithTable(bool withTable) { mFirstWithTable = withTable; }

  const Model& GetModel() const { return mModel; }

 private:
  // --- Sending ---
  void Send(long cmd, long data = 0, const std::string& text = std::string(), long data2 = 0) {
    mRig.Send(cmd, data, text, data2);
  }
  // The library's messages since the last look, into the fields.
  void Take() {
    const auto& sent = mRig.Host().Sent();
    for (; mSeen < sent.size(); ++mSeen) Apply(mFields, sent[mSeen]);
  }
  void StartGuide() {
    mRig.Start();
    // The calibration page's calibrator replays the prepared run.
    auto* replayed = new ReplayedCalibration(mRig.Guide(), PreparedCalibration());
    mRig.Guide().GetCalibrationPanel()->SetCalibrator(replayed);
    replayed->Delete();
    mModel.page = MCSettingsPanel;
    for (bool& t : mModel.ticked) t = true;
  }
  // The Advanced Mode page shown: it leaves the reference mode and asks for
  // the targets.
  void SettingsShown() {
    Send(MCSettingsSetRefProfile, 0);
    Send(MCSettingsSend);
  }
  // A page chosen; a question the library asks on leaving the page is
  // answered with answer (1 yes, 0 no).
  void GoTo(long page, long answer = 1) {
    if (mModel.page == MCSettingsPanel && page != MCSettingsPanel) Send(MCSettingsSend);
    // Leaving Edit Whitepoint (or choosing it again) with an adjustment is
    // asked first; nothing else is.
    const bool question = mModel.page == MCFinetunePanel && mModel.whiteAdjusted;
    long asked = 0;
    mRig.Host().Devices().Gui().onMessage = [&asked, answer](const zttest::GuiMessage& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      ++asked;
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    mRig.GoTo(page);
    mRig.Host().Devices().Gui().onMessage = nullptr;
    if (asked != (question ? 1 : 0))
      Problem("leaving the page asked " + std::to_string(asked) + " times, " +
              (question ? "with an Edit Whitepoint adjustment to lose" : "with nothing to lose"));
    if (question && answer == 0) {
      // No: the page stays, its adjustment in the card.
      Take();
      return;
    }
    // The page is left (a page chosen again is left and shown again).
    if (mModel.page == MCFinetunePanel) {
      mModel.whiteAdjusted = false;
      mModel.whiteMeasured = false;
      mWhite.clear();
    }
    if (page == MCSettingsPanel) SettingsShown();
    mModel.page = page;
    Take();
  }

  // --- Targets ---
  // What the field shows once the user typed into it, before the library
  // answers.
  void ShowTyped(long field, const std::string& text) {
    switch (field) {
      case MCTargets::kKelvin: {
        const std::vector<double> v = TypedNumbers(text);
        mFields.whiteMode = v.size() == 1 && v[0] == std::floor(v[0]) && std::fabs(v[0]) < 1e9
                                ? static_cast<long>(v[0])
                                : -1000;  // a text that is no colour temperature
        mFields.whiteText.clear();
        break;
      }
      case MCTargets::kLuminance:
        mFields.relative = false;
        mFields.luminance = text;
        break;
      case MCTargets::kBlackLuminance:
        mFields.black = text;
        break;
      default:
        mFields.whiteMode = field == MCTargets::kWhiteXY ? -1 : field == MCTargets::kWhiteXYZ ? -2 : -3;
        mFields.whiteText = text;
        break;
    }
  }
  void Type(const Step& s) {
    mFields.refusals.clear();
    const bool taken = ModelTakes(s.a, s.text);
    ShowTyped(s.a, s.text);
    Send(MCSettingsTyped, s.a, s.text);
    Take();
    const size_t refusals = mFields.refusals.size();
    if (taken && refusals != 0) Problem("a value inside its range was refused: " + mFields.refusals[0]);
    if (!taken && refusals != 1) Problem("a value outside its range was not refused once");
    if (!taken && refusals == 1) {
      const std::string& r = mFields.refusals[0];
      if (r.substr(r.find('\t') + 1) != Trimmed(s.text)) Problem("the refusal names another text: " + r);
    }
    if (s.b == 1) ClickRadio(s.a);
  }
  // The field left with a click on its radio button (already chosen): the
  // GUI sends the value the field shows again, the library's answer to what
  // was typed. A value the library sent is never refused.
  void ClickRadio(long field) {
    if (field != MCTargets::kLuminance && field != MCTargets::kBlackLuminance) return;
    if (field == MCTargets::kLuminance && mFields.relative.value_or(false)) return;
    const std::string shown = field == MCTargets::kLuminance ? mFields.luminance : mFields.black.value_or("");
    if (shown.empty() || shown == "-1") return;
    mFields.refusals.clear();
    ModelTakes(field, shown);
    Send(MCSettingsTyped, field, shown);
    Take();
    if (!mFields.refusals.empty())
      Problem("the value in effect, sent again by a click, was refused: " + mFields.refusals[0]);
  }
  static std::string Trimmed(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
  }
  // The rule of each field from its definition: whether the model takes the
  // text, and the target it becomes.
  bool ModelTakes(long field, const std::string& text) {
    const std::vector<double> v = TypedNumbers(text);
    Targets& t = mModel.targets;
    switch (field) {
      case MCTargets::kKelvin:
        if (v.size() != 1 || v[0] != std::floor(v[0]) || v[0] < 2000 || v[0] > 9500) return false;
        t.whiteMode = static_cast<int>(v[0]);
        t.whiteDef.clear();
        t.kelvinTyped = true;
        return true;
      case MCTargets::kLuminance:
        if (v.size() != 1 || v[0] < 20 || v[0] > 1000) return false;
        t.luminance = v[0];
        t.relative = false;
        return true;
      case MCTargets::kBlackLuminance:
        if (v.size() != 1 || v[0] < 0 || v[0] > 10) return false;
        t.black = v[0];
        return true;
      default: {
        const int mode = field == MCTargets::kWhiteXY ? -1 : field == MCTargets::kWhiteXYZ ? -2 : -3;
        ZtVector def(static_cast<int>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) def[static_cast<int>(i)] = v[i];
        if (ZtTargetLimits::WhiteOf(mode, def).GetDim() != 3) return false;
        t.whiteMode = mode;
        t.whiteDef = v;
        return true;
      }
    }
  }
  void Choose(const Step& s) {
    Targets& t = mModel.targets;
    switch (s.a) {
      case 1:  // the predefined list
        Send(MCSettingsKelvin, s.b);
        t.whiteMode = static_cast<int>(s.b);
        t.whiteDef.clear();
        t.kelvinTyped = false;
        mFields.whiteMode = s.b;
        mFields.whiteText.clear();
        break;
      case 5:  // Custom (K) clicked: the colour temperature its field shows, in the typed form
        Send(MCSettingsKelvin, t.whiteMode > 0 ? t.whiteMode : 6504, "", MCTargets::kTypedKelvinForm);
        if (t.whiteMode > 0) t.kelvinTyped = true;
        break;
      case 2:
        Send(MCSettingsGamma, s.b);
        t.toneCurve = static_cast<int>(s.b);
        mFields.toneCurve = s.b;
        break;
      case 3:
        Send(MCSettingsBrightness, 100);
        t.relative = true;
        t.brightness = 1;
        mFields.relative = true;
        break;
      default:
        Send(MCSettingsBlackLuminance, 0, "-1");
        t.black = -1;
        mFields.black = "-1";
        break;
    }
    Take();
  }

  // --- Finetuning ---
  void Finetune(int point, double value) {
    const std::pair<int, int> before = Flattened(mModel);
    const Table tableBefore = InForce(mModel);
    const size_t said = mRig.SentOf(ZtInfoBox).size();
    Send(MCCurvesEditValue, point, std::to_string(static_cast<long>(value)));
    for (int c = 0; c < 3; ++c) {
      if (mModel.ticked[c]) mModel.points[c][static_cast<size_t>(point)] = value;
    }
    Take();
    // Tones made one level are said as they change, with their range.
    const std::pair<int, int> after = Flattened(mModel);
    const bool changed = InForce(mModel) != tableBefore;
    const bool expected = changed && after.second >= 0 && after != before;
    std::string told;
    const auto lines = mRig.SentOf(ZtInfoBox);
    for (size_t i = said; i < lines.size(); ++i) {
      if (lines[i].text.find("one level in the video card") != std::string::npos) told += lines[i].text;
    }
    if (told.empty() && expected)
      Problem("the finetuning made the tones " + std::to_string(after.first) + " to " +
              std::to_string(after.second) + " one level without a word");
    if (!told.empty() && !expected) Problem("the line said tones were made one level: " + told);
    if (!told.empty() && expected &&
        told.find("tones " + std::to_string(after.first) + " to " + std::to_string(after.second) + " ") ==
            std::string::npos)
      Problem("the line named other tones: " + told);
  }
  // The tones the table in force holds at one level where the base keeps
  // them apart (values within 1e-9): the lowest and highest; -1, -1 for
  // none.
  static std::pair<int, int> Flattened(const Model& m) {
    const Table& tuned = InForce(m);
    int low = -1;
    int high = -1;
    for (size_t c = 0; c < 3; ++c) {
      for (size_t i = 1; i < 256; ++i) {
        const size_t at = c * 256 + i;
        if (std::fabs(tuned[at] - tuned[at - 1]) < 1e-9 && std::fabs(m.base[at] - m.base[at - 1]) >= 1e-9) {
          low = low < 0 ? static_cast<int>(i) - 1 : std::min(low, static_cast<int>(i) - 1);
          high = std::max(high, static_cast<int>(i));
        }
      }
    }
    return {low, high};
  }

  // --- Calibration, profiles, restarts ---
  void Calibrate(long answer) {
    GoTo(MCCalibrationPanel);
    if (mModel.page != MCCalibrationPanel) return;
    // A new run over a finetuning no profile holds is asked first, No the
    // default; nothing else is.
    const bool question = (ExpectedWork(mModel) & R::kFinetuning) != 0;
    long asked = 0;
    mRig.Host().Devices().Gui().onMessage = [&asked, answer](const zttest::GuiMessage& m) {
      if (m.cmd != ZtQuestionDefaultNo) return;
      ++asked;
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, answer));
    };
    if (question && answer == 0) {
      const size_t started = mRig.SentOf(MCAutoStartStopName).size();
      Send(MCAutoStartStop);
      mRig.Host().Devices().Gui().onMessage = nullptr;
      if (asked != 1)
        Problem("a new calibration over a finetuning asked " + std::to_string(asked) + " times");
      if (mRig.SentOf(MCAutoStartStopName).size() != started) Problem("a calibration started after No");
      Take();
      return;
    }
    const bool ran = mRig.Run();
    mRig.Host().Devices().Gui().onMessage = nullptr;
    if (asked != (question ? 1 : 0))
      Problem("a new calibration asked " + std::to_string(asked) + " times, " +
              (question ? "over a finetuning no profile holds" : "with no finetuning to lose"));
    if (!ran) {
      Problem("the prepared calibration did not end as a valid one");
      return;
    }
    Take();
    mModel.page = MCCalibrationPanel;
    // A new calibration replaces what was in force.
    ZtColorLinearization curves(ZtSpace::RGB);
    mRig.Guide().CalcCalibration(curves);
    mModel.base = TableOf(curves);
    for (auto& p : mModel.points) p = {};
    for (auto& p : mModel.savedPoints) p = {};
    mModel.calibrationBase = true;
    mModel.calibrated = mModel.targets;
    mModel.calibrationUnsaved = true;
    mModel.whiteAdjusted = false;
  }
  // Save Profile under a new name (over < 0) or over the profile saved as
  // profiles[over], the question answered with answer.
  void Save(int over = -1, long answer = 1) {
    // Save Profile is offered only when there is something to save.
    if (!(ExpectedWork(mModel) & R::kProfileToSave)) return;
    if (over >= static_cast<int>(mModel.profiles.size())) return;
    const size_t proposals = mRig.SentOf(MCProfileName).size();
    GoTo(MCSaveProfilePanel);
    // The display's first profile is another program's: a finetuning of it
    // is proposed under a name of its own.
    const auto proposed = mRig.SentOf(MCProfileName);
    if (!mModel.calibrationBase && mModel.active < 0 && proposed.size() > proposals &&
        proposed.back().text == "first.icc")
      Problem("Save Profile proposed the name of another program's profile: first.icc");
    const std::string name = over >= 0
                                 ? fs::path(mModel.profiles[static_cast<size_t>(over)].path).stem().string()
                                 : "Sequence " + std::to_string(++mNameCount);
    Send(MCSetProfileType, 2);
    Send(MCProfileName, 0, name);
    const size_t before = mRig.SentOf(MCSavedFullProfileName).size();
    const std::string bytes =
        over >= 0 ? zttest::ReadFile(mModel.profiles[static_cast<size_t>(over)].path) : "";
    // A file that exists is replaced only after a yes; No the default.
    long asked = 0;
    mRig.Host().Devices().Gui().onMessage = [&asked, answer](const zttest::GuiMessage& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      ++asked;
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    Send(MCSaveProfile, 0);
    mRig.Host().Devices().Gui().onMessage = nullptr;
    Take();
    if (asked != (over >= 0 ? 1 : 0))
      Problem("Save Profile asked " + std::to_string(asked) + " times, " +
              (over >= 0 ? "saving over an existing profile" : "saving under a new name"));
    const auto saved = mRig.SentOf(MCSavedFullProfileName);
    if (over >= 0 && answer == 0) {
      if (saved.size() != before) Problem("Save Profile replaced a profile after No");
      if (zttest::ReadFile(mModel.profiles[static_cast<size_t>(over)].path) != bytes)
        Problem("Save Profile changed the file after No");
      return;
    }
    if (saved.size() != before + 1) {
      Problem("Save Profile, offered, saved nothing");
      return;
    }
    Profile p;
    p.path = saved.back().text;
    if (over >= 0 && p.path != mModel.profiles[static_cast<size_t>(over)].path)
      Problem("Save Profile over a profile wrote another file: " + p.path);
    // The line names the file written.
    const auto lines = mRig.SentOf(ZtInfoBox);
    if (lines.empty() || lines.back().text.find("Saved as " + p.path + ".") == std::string::npos)
      Problem("Save Profile did not name the file written: " + p.path);
    CheckOwnHeader(p.path);
    if (over < 0) mSaved.push_back(p.path);
    p.card = InForce(mModel);
    p.base = mModel.base;
    for (int c = 0; c < 3; ++c) p.points[c] = mModel.points[c];
    // A calibration's profile records the targets it was made for, not
    // those typed since; an update of the active profile keeps that
    // profile's record.
    if (mModel.calibrationBase) {
      p.targets = mModel.calibrated;
      p.hasTargets = true;
    } else if (mModel.active >= 0) {
      p.targets = mModel.profiles[static_cast<size_t>(mModel.active)].targets;
      p.hasTargets = mModel.profiles[static_cast<size_t>(mModel.active)].hasTargets;
    }
    if (over >= 0) {
      mModel.profiles[static_cast<size_t>(over)] = p;
      mModel.active = over;
    } else {
      mModel.profiles.push_back(p);
      mModel.active = static_cast<int>(mModel.profiles.size()) - 1;
    }
    for (int c = 0; c < 3; ++c) mModel.savedPoints[c] = mModel.points[c];
    mModel.calibrationUnsaved = false;
    mModel.profileFile = true;
  }
  // Every profile saved is this program's, made now: its creator, its
  // copyright and a creation date of today (lcms2 reads them).
  void CheckOwnHeader(const std::string& path) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!profile) {
      Problem("lcms2 does not open the saved profile " + path);
      return;
    }
    const cmsUInt32Number creator = cmsGetHeaderCreator(profile);
    struct tm made = {};
    const bool dated = cmsGetHeaderCreationDateTime(profile, &made);
    char copyright[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoCopyright, "en", "US", copyright, sizeof copyright);
    cmsCloseProfile(profile);
    if (creator != 0x56727471)  // 'Vrtq'
      Problem("a saved profile names another creator");
    if (std::string(copyright) != MCGuideSaveProfile::kDefaultCopyright)
      Problem(std::string("a saved profile carries another copyright: ") + copyright);
    const std::time_t now = std::time(nullptr);
    made.tm_isdst = -1;
    const std::time_t when = dated ? std::mktime(&made) : 0;
    if (!dated || std::fabs(std::difftime(now, when)) > 2 * 86400)
      Problem("a saved profile is not dated as saved now");
  }
  void Activate(int which) {
    // Profiles without targets of their own give them from their tags,
    // which the model does not follow: they are not activated here.
    if (which < 0 || which >= static_cast<int>(mModel.profiles.size()) ||
        !mModel.profiles[static_cast<size_t>(which)].hasTargets)
      return;
    GoTo(MCSelectProfilePanel);
    const Profile& p = mModel.profiles[static_cast<size_t>(which)];
    // What activation replaces and no profile holds is asked first; the
    // user goes on. The saved profiles hold no light-box level.
    long asked = 0;
    mRig.Host().Devices().Gui().onMessage = [&asked](const zttest::GuiMessage& m) {
      if (m.cmd != ZtQuestionDefaultNo) return;
      ++asked;
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1));
    };
    const long lost = ExpectedWork(mModel) & (R::kCalibration | R::kFinetuning | R::kWhiteAdjustment);
    const Targets before = mModel.targets;
    const size_t said = mRig.SentOf(ZtInfoBox).size();
    Send(MCSetProfile, -1, p.path);
    mRig.Host().Devices().Gui().onMessage = nullptr;
    Take();
    if (asked != (lost != 0 ? 1 : 0))
      Problem("activation asked " + std::to_string(asked) + " times, with work " + std::to_string(lost) +
              " to lose");
    mModel.active = which;
    // The card takes the profile's table, the record what it holds, the
    // targets those it was made with.
    mModel.base = p.base;
    for (int c = 0; c < 3; ++c) mModel.points[c] = mModel.savedPoints[c] = p.points[c];
    mModel.calibrationBase = false;
    mModel.calibrationUnsaved = false;
    mModel.profileFile = true;
    TakeProfileTargets(p.targets);
    // The line says every target that changed, however small the change.
    const auto lines = mRig.SentOf(ZtInfoBox);
    std::string line;
    for (size_t i = said; i < lines.size(); ++i) line += lines[i].text + "\n";
    const Targets& now = mModel.targets;
    const struct {
      bool changed;
      const char* word;
    } named[] = {{now.black != before.black, "black "},
                 {now.toneCurve != before.toneCurve, "gamma "},
                 {now.relative != before.relative || (!now.relative && now.luminance != before.luminance),
                  "luminance "},
                 {now.whiteMode != before.whiteMode || now.whiteDef != before.whiteDef, "white "}};
    for (const auto& n : named) {
      if (n.changed && line.find(n.word) == std::string::npos)
        Problem(std::string("Activate changed the ") + n.word + "target without a word: " + line);
    }
  }
  // A profile's targets as its information record gives them back: a white
  // given otherwise than in kelvin comes back as its XYZ, a relative
  // brightness with no luminance.
  void TakeProfileTargets(const Targets& saved) {
    Targets& t = mModel.targets;
    const MCTargets& record = mRig.Guide().GetRecord().Targets();
    t.kelvinTyped.reset();
    t.toneCurve = saved.toneCurve;
    t.relative = saved.relative;
    t.luminance = saved.relative ? 0 : saved.luminance;
    t.brightness = saved.relative ? saved.brightness : 0;
    t.black = saved.black;
    t.whiteMode = saved.whiteMode;
    t.whiteDef.clear();
    if (saved.whiteMode > 0) return;
    // The XYZ it was stored as, on the stored text's scale: the record's,
    // when it names the same chromaticity as the white the model had.
    t.whiteMode = -2;
    ZtVector was(static_cast<int>(saved.whiteDef.size()));
    for (size_t i = 0; i < saved.whiteDef.size(); ++i) was[static_cast<int>(i)] = saved.whiteDef[i];
    const ZtVector white = ZtTargetLimits::WhiteOf(saved.whiteMode, was);
    const ZtVector now = record.WhiteXYZ();
    if (record.whiteMode != -2 || white.GetDim() != 3 || now.GetDim() != 3 ||
        std::fabs(white[0] / white.Sum() - now[0] / now.Sum()) > 1e-4 ||
        std::fabs(white[1] / white.Sum() - now[1] / now.Sum()) > 1e-4) {
      Problem("an activated profile gave another white than it was saved with");
      return;
    }
    for (int i = 0; i < 3; ++i) t.whiteDef.push_back(record.whiteDef[i]);
  }
  void Restart() {
    mRig.Quit();
    mModel.page = MCSettingsPanel;
    // The display gets its active profile's calibration: a saved profile's
    // table (its base and finetuning), the first profile's 'vcgt', or a
    // linear card for a first profile without one.
    if (mModel.active >= 0) {
      const Profile& p = mModel.profiles[static_cast<size_t>(mModel.active)];
      mModel.base = p.base;
      for (int c = 0; c < 3; ++c) mModel.points[c] = mModel.savedPoints[c] = p.points[c];
    } else {
      mModel.base = mModel.firstCard;
      for (auto& p : mModel.points) p = {};
      for (auto& p : mModel.savedPoints) p = {};
    }
    mModel.calibrationBase = false;
    mModel.calibrationUnsaved = false;
    mModel.whiteAdjusted = false;
    mModel.whiteMeasured = false;
    mModel.lightUnsaved = false;
    mModel.lightLevel = mModel.lightSavedLevel = -1;
    mModel.tavecResults = false;
    mWhite.clear();
    mModel.profileFile = true;
    mFields = Fields();
    StartGuide();
    Take();
    CheckStored();
  }

  // --- T-AVEC's Uniformity: pressed, its full-screen window closed again
  // without measuring (as Close in that window does) ---
  void Uniformity() {
    if (mModel.page != MCTavecPanel) GoTo(MCTavecPanel);
    if (mModel.page != MCTavecPanel) return;
    const size_t before = mRig.SentOf(ZtOpenFullMoniMeasure).size();
    Send(ZtMntrTestUniformityCheck);
    const auto opened = mRig.SentOf(ZtOpenFullMoniMeasure);
    if (opened.size() == before) {
      Problem("Uniformity opened no full-screen window");
      return;
    }
    zttest::GuideHost::Deliver(ZtClose, opened.back().data);
    Take();
  }

  // T-AVEC's Save after a test (the short report, as text): a new file, or
  // the last report saved (answer: 1 yes, 0 no). A file that exists is
  // replaced only after a yes, No the default; after No it is byte for byte
  // what it was and the line says so.
  void SaveReport(long over, long answer) {
    if (!mModel.tavecResults || (over == 1 && mReports.empty())) return;
    if (mModel.page != MCTavecPanel) GoTo(MCTavecPanel);
    if (mModel.page != MCTavecPanel) return;
    const std::string path =
        over == 1 ? mReports.back()
                  : mRig.Host().Home().Path("report " + std::to_string(mReports.size() + 1) + ".txt");
    const bool exists = fs::exists(path);
    const std::string before = exists ? zttest::ReadFile(path) : std::string();
    long asked = 0;
    mRig.Host().Devices().Gui().onMessage = [&asked, answer, path](const zttest::GuiMessage& m) {
      if (m.cmd == ZtSaveFileDialog)
        ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1, ZtString(path.c_str()), 0));
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      ++asked;
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    const size_t said = mRig.SentOf(ZtInfoBox).size();
    Send(ZtMntrTestSaveShortReport);
    mRig.Host().Devices().Gui().onMessage = nullptr;
    Take();
    if (asked != (exists ? 1 : 0))
      Problem("T-AVEC's Save asked " + std::to_string(asked) + " times, " +
              (exists ? "over a report saved before" : "under a new name"));
    if (exists && answer == 0) {
      if (zttest::ReadFile(path) != before) Problem("T-AVEC's Save changed the report after No");
      const auto lines = mRig.SentOf(ZtInfoBox);
      if (lines.size() == said || lines.back().text.find("was not saved") == std::string::npos)
        Problem("T-AVEC's Save said nothing of the report kept");
      return;
    }
    if (zttest::ReadFile(path).empty()) {
      Problem("T-AVEC's Save wrote no report");
      return;
    }
    // Written (replaced after a yes): the line names the file.
    const auto lines = mRig.SentOf(ZtInfoBox);
    if (lines.size() == said || lines.back().text != "The report was saved as " + path + ".")
      Problem("T-AVEC's Save did not name the report written: " + path);
    if (!exists) mReports.push_back(path);
  }

  // T-AVEC's Start: the test runs to its end, one step per heartbeat.
  void TavecTest() {
    if (mModel.page != MCTavecPanel) GoTo(MCTavecPanel);
    if (mModel.page != MCTavecPanel) return;
    MCGuide& guide = mRig.Guide();
    const auto* page = ZtCastTo<MCGuideTavec>(guide.GetPanel(guide.OpenCmd2PanelID(MCTavecPanel)));
    const ZtAppDisplayEval4MCGuideWindow* window = page ? page->GetWindow() : nullptr;
    if (!window) {
      Problem("the T-AVEC page has no window");
      return;
    }
    Send(ZtMntrTestAnalyze);
    for (int beats = 0; window->GetPhase() != 0 && beats < 20000; ++beats)
      zttest::GuideHost::Deliver(ZtHeartbeat, 0);
    if (window->GetPhase() != 0 || !window->CanSave()) {
      Problem("the T-AVEC test did not end with results");
      return;
    }
    mModel.tavecResults = true;
    Take();
  }

  // --- Lightbox: no light box is connected; the level is the user's ---
  void Lightbox(long what) {
    if (mModel.page != MCLightBoxPanel) GoTo(MCLightBoxPanel);
    if (what > 0) {
      Send(MCLightBoxSetBrightness, 0, "0." + std::string(what < 10 ? "0" : "") + std::to_string(what));
      mModel.lightLevel = what;
      mModel.lightUnsaved = what != mModel.lightSavedLevel;
    } else if (what < 0) {
      Send(MCLightBoxSave, 1);
      mModel.lightSavedLevel = mModel.lightLevel;
      mModel.lightUnsaved = false;
    }
    Take();
  }

  // --- Edit Whitepoint ---
  void White(long control, long value) {
    switch (control) {
      case MCFinetuneRevert:
        Send(control);
        mModel.whiteAdjusted = false;
        break;
      case MCFinetuneMeasure:
        Send(control);
        mModel.whiteMeasured = true;
        break;
      case MCFinetuneApply:
        if (!mModel.whiteMeasured) return;
        ApplyWhite();
        return;
      default: {
        Send(control, value);
        Take();
        // The page may hold a slider short of what the display can reach
        // (and says so), and a change of one can take another back into
        // reach (a warmer tone's headroom gone): the adjustment is what the
        // page shows.
        mWhite[control] = value;
        for (const auto& [shownControl, shown] : mFields.white) mWhite[shownControl] = shown;
        mModel.whiteAdjusted = mWhite[MCFinetuneKelvinEdit] != 0 || mWhite[MCFinetuneBrightnessEdit] != 0 ||
                               mWhite[MCFinetuneGreenEdit] != 0;
        break;
      }
    }
    if (control == MCFinetuneRevert) mWhite.clear();
    Take();
  }
  // Calibrate on the Edit Whitepoint page: the measured white becomes the
  // targets' white (x y) and luminance (whole cd/m2), then the calibration
  // page.
  void ApplyWhite() {
    Send(MCFinetuneApply);
    Take();
    double xyz[3] = {0, 0, 0};
    std::sscanf(mFields.measured.empty() ? "" : mFields.measured[0].c_str(), "%lf %lf %lf", &xyz[0], &xyz[1],
                &xyz[2]);
    const double sum = xyz[0] + xyz[1] + xyz[2];
    const MCTargets& record = mRig.Guide().GetRecord().Targets();
    Targets& t = mModel.targets;
    if (record.whiteMode != -1 || record.whiteDef.GetDim() != 2 || !(sum > 0) ||
        std::fabs(record.whiteDef[0] - xyz[0] / sum) > 2e-3 ||
        std::fabs(record.whiteDef[1] - xyz[1] / sum) > 2e-3) {
      Problem("Calibrate on Edit Whitepoint did not take the measured white");
    } else {
      t.whiteMode = -1;
      t.whiteDef = {record.whiteDef[0], record.whiteDef[1]};
    }
    const double y = std::floor(xyz[1] + 0.5);
    if (y >= 20 && y <= 1000) {
      if (std::fabs(record.luminance - y) > 1)
        Problem("Calibrate on Edit Whitepoint did not take the luminance");
      t.luminance = record.luminance;
      t.relative = false;
    }
    mModel.whiteAdjusted = false;
    GoTo(MCCalibrationPanel);
    Send(MCSettingsSend);
    Take();
  }

  // --- Checks ---
  void Problem(const std::string& what) {
    if (mProblems.find(what) == std::string::npos) mProblems += "    " + what + "\n";
  }
  static double Parsed(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
  void Check() {
    mCard.reset();
    CheckStoredOnDisk();
    const Targets& t = mModel.targets;
    // The record.
    const MCTargets& r = mRig.Guide().GetRecord().Targets();
    if (r.whiteMode != t.whiteMode) Problem("the record's white mode is not the user's");
    if (t.whiteMode < 0) {
      bool same = r.whiteDef.GetDim() == static_cast<int>(t.whiteDef.size());
      for (size_t i = 0; same && i < t.whiteDef.size(); ++i)
        same = r.whiteDef[static_cast<int>(i)] == t.whiteDef[i];
      if (!same) Problem("the record's white is not the one typed");
    }
    if (r.toneCurve != t.toneCurve) Problem("the record's tone curve is not the user's");
    if (r.relative != t.relative) Problem("the record's luminance mode is not the user's");
    if (!t.relative && r.luminance != t.luminance) Problem("the record's luminance is not the one typed");
    if (r.blackLuminance != t.black) Problem("the record's black is not the one typed");
    // What the calibration aims at.
    ZtMonitorCalibrationSettings pushed;
    r.Push(pushed);
    const ZtMonitorCalibrationSettings& aimed = mRig.Guide().GetSettings();
    if (aimed.GetWhiteMode() != pushed.GetWhiteMode() || aimed.GetCurveParam() != pushed.GetCurveParam() ||
        aimed.GetLuminance() != pushed.GetLuminance() || aimed.GetBlackXYZ()[1] != pushed.GetBlackXYZ()[1])
      Problem("the calibration aims at other targets than the record's");
    // The fields the GUI shows.
    if (mFields.whiteMode && *mFields.whiteMode != t.whiteMode)
      Problem("the white field shows another white mode");
    if (mFields.whiteMode && t.whiteMode < 0) {
      const std::vector<double> shown = TypedNumbers(mFields.whiteText);
      if (shown != t.whiteDef) Problem("the white field shows another white: " + mFields.whiteText);
    }
    if (mFields.relative && *mFields.relative != t.relative)
      Problem("the luminance field shows another mode");
    if (mFields.relative && !t.relative && Parsed(mFields.luminance) != t.luminance)
      Problem("the luminance field shows " + mFields.luminance);
    if (mFields.black && Parsed(*mFields.black) != t.black)
      Problem("the black field shows " + *mFields.black);
    if (mFields.toneCurve && *mFields.toneCurve != t.toneCurve) Problem("the tone curve shown is another");
    // The finetuning's fields and ticks, while its page shows them.
    if (mModel.page == MCCurvesPanel) {
      for (int p = 0; p < 5; ++p) {
        const auto& shown = mFields.points[static_cast<size_t>(p)];
        if (shown && *shown != std::lround(ShownPoint(mModel, p)))
          Problem("finetuning field " + std::to_string(p) + " shows " + std::to_string(*shown));
      }
      for (int c = 0; c < 3; ++c) {
        const auto& tick = mFields.ticks[static_cast<size_t>(c)];
        if (tick && *tick != mModel.ticked[c]) Problem("a channel's tick shows another state");
      }
      // No correction hides behind fields that all read 0 with every
      // channel ticked: the card is then the base.
      bool allZero = mModel.ticked[0] && mModel.ticked[1] && mModel.ticked[2];
      for (const auto& shown : mFields.points) allZero = allZero && shown && *shown == 0;
      if (allZero) {
        const std::vector<int>& card = Card();
        int most = card.empty() ? 1 << 20 : 0;
        for (size_t i = 0; i < card.size(); ++i)
          most = std::max(most, std::abs(card[i] - static_cast<int>(std::lround(mModel.base[i] * 65535))));
        if (most > 4)
          Problem("every field reads 0, yet the card is " + std::to_string(most) + " off its base");
      }
    }
    // T-AVEC's Save, while its page shows it: on once a test ran to its end,
    // whatever pages were visited since.
    if (mModel.page == MCTavecPanel && mFields.tavecSave && *mFields.tavecSave != mModel.tavecResults)
      Problem(std::string("T-AVEC's Save is ") + (*mFields.tavecSave ? "on" : "off") + " after " +
              (mModel.tavecResults ? "a test ran" : "no test"));
    // What quitting would lose, as the GUI was told.
    if (mFields.work != ExpectedWork(mModel))
      Problem("the GUI was told " + std::to_string(mFields.work) + " of what would be lost, not " +
              std::to_string(ExpectedWork(mModel)));
    // The card, but on pages that measure the display itself or preview an
    // adjustment.
    const bool previewing = mModel.page == MCFinetunePanel && mModel.whiteAdjusted;
    const bool measuring = mModel.page == MCMeasGammaPanel || mModel.page == MCWhitePointPanel;
    if (!previewing && !measuring) {
      const std::vector<int>& card = Card();
      const Table expected = InForce(mModel);
      int most = card.empty() ? 1 << 20 : 0;
      for (size_t i = 0; i < card.size() && i < expected.size(); ++i)
        most = std::max(most, std::abs(card[i] - static_cast<int>(std::lround(expected[i] * 65535))));
      if (most > 4) Problem("the card is " + std::to_string(most) + " apart from the table in force");
    }
  }
  // The card as the display holds it after the step, read once per check.
  const std::vector<int>& Card() {
    if (!mCard) mCard = mRig.Card();
    return *mCard;
  }
  // The preferences file holds what was accepted, as a crash would leave
  // it: nothing before the first target accepted.
  void CheckStoredOnDisk() {
    const ZtFileSpec file = ZtApplication::Instance()->PreferencesFile();
    if (!fs::exists(zttest::Bytes(file.GetFullName()))) {
      const Targets& t = mModel.targets;
      const Targets untouched;
      if (t.whiteMode != untouched.whiteMode || t.toneCurve != untouched.toneCurve ||
          t.relative != untouched.relative || t.luminance != untouched.luminance ||
          t.black != untouched.black)
        Problem("targets were accepted and no preferences file holds them");
      return;
    }
    ZtDataBase preferences;
    preferences.ReadFromFile(file);
    const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(0);
    ZtDataBase* db = preferences.GetDB(("MCMonitor" + std::to_string(id)).c_str(), true);
    CheckStored(*db, "the preferences file: ");
  }
  // The stored settings hold the targets (checked after a quit).
  void CheckStored() { CheckStored(mRig.Stored(), ""); }
  void CheckStored(ZtDataBase& db, const std::string& where) {
    const size_t problems = mProblems.size();
    const Targets& t = mModel.targets;
    if (t.whiteMode > 0 && t.kelvinTyped && (db.GetInt("KelvinTyped", 0) != 0) != *t.kelvinTyped)
      Problem(std::string("the stored white's form is ") + (*t.kelvinTyped ? "the list's" : "Custom (K)"));
    if (db.GetInt("Kelvin", 0) != t.whiteMode) Problem("the stored white mode is not the user's");
    if (t.whiteMode < 0 && TypedNumbers(db.GetString("WhiteDef", ZtString()).c_str()) != t.whiteDef)
      Problem("the stored white is not the one typed");
    if (db.GetInt("Gamma", 0) != t.toneCurve) Problem("the stored tone curve is not the user's");
    if ((db.GetInt("RelativeBrightness", 0) != 0) != t.relative) Problem("the stored luminance mode differs");
    if (!t.relative && db.GetDouble("Luminance", 0) != t.luminance)
      Problem("the stored luminance is not the typed one");
    if (db.GetDouble("BlackLuminance", -9) != t.black) Problem("the stored black is not the typed one");
    if (mProblems.size() != problems && !where.empty()) Problem(where + "as above");
  }

  static Table Identity() {
    Table t(768);
    for (size_t i = 0; i < 768; ++i) t[i] = static_cast<double>(i % 256) / 255.0;
    return t;
  }
  static Table TableOf(ZtColorLinearization curves) {
    Table t(768);
    for (int c = 0; c < 3; ++c) {
      curves.GetCurve(c).ReSample(256);
      const ZtVector v = curves.GetCurve(c).GetInterpolationCurve();
      for (int i = 0; i < 256; ++i) t[static_cast<size_t>(c * 256 + i)] = v[i];
    }
    return t;
  }

  // The table of a profile's 'vcgt' as lcms2 reads it, 3 x 256 entries.
  static Table VcgtTable(const char* path) {
    Table table;
    cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
    if (!profile) return table;
    const auto* curves = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
    for (int c = 0; curves && c < 3; ++c) {
      for (int i = 0; i < 256; ++i)
        table.push_back(cmsEvalToneCurveFloat(curves[c], static_cast<float>(i / 255.0)));
    }
    cmsCloseProfile(profile);
    return table;
  }

  mcorvanerig::OrvaneRig& mRig;
  bool mFirstWithTable = false;
  Model mModel;
  Fields mFields;
  size_t mSeen = 0;
  int mNameCount = 0;
  std::vector<std::string> mSaved;
  std::vector<std::string> mReports;  // T-AVEC's reports saved, in turn
  // Saved reports are opened by a recording stand-in, not a viewer.
  zttest::RecordingOpener mOpener{mRig.Host().Home()};
  std::map<long, long> mWhite;
  std::string mProblems;
  std::optional<std::vector<int>> mCard;
};

// --- Random sequences --------------------------------------------------------------------------

const char* const kTyped[][12] = {
    {"5000", "6500", "9500", "1000", "6500.5", "abc", "", nullptr},
    {"0.3127 0.329", "0.345 0.35", "0.9 0.9", "0.3", nullptr},
    {"95.05 100 108.88", "95 0 108", nullptr},
    {"100 0 0", "120 0 0", nullptr},
    {"20", "20.5", "80", "100", "120.5", "1000", "19", "2000", "-5", "abc", "", nullptr},
    {"0", "0.05", "0.5", "2.5", "10", "12", "-1", "x", "0.0000004", nullptr},
};

template <class T, size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
  return items[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

Step RandomStep(std::mt19937& random, const Model& m) {
  std::uniform_int_distribution<int> percent(0, 99);
  const int roll = percent(random);
  if (m.page == MCSettingsPanel && roll < 55) {
    if (roll < 40) {
      const size_t field = std::uniform_int_distribution<size_t>(0, 5)(random);
      size_t count = 0;
      while (kTyped[field][count]) ++count;
      const char* text = kTyped[field][std::uniform_int_distribution<size_t>(0, count - 1)(random)];
      // Left with Tab, or now and then with a click on its radio button.
      return Step{Act::kType, static_cast<long>(field + 1), roll < 8 ? 1 : 0, text};
    }
    const long choice = std::uniform_int_distribution<long>(1, 5)(random);
    const long kelvins[] = {5000, 5500, 6500, 9500};
    const long tones[] = {1800, 2200, 2400, -2, -4};
    return Step{Act::kChoose, choice,
                choice == 1   ? Pick(random, kelvins)
                : choice == 2 ? Pick(random, tones)
                              : 0};
  }
  if (m.page == MCCurvesPanel && roll < 55) {
    if (roll < 10) return Step{Act::kTick, std::uniform_int_distribution<long>(0, 2)(random), roll % 2};
    if (roll < 15) return Step{Act::kReset};
    const long values[] = {-50, -30, -10, 0, 10, 20, 30, 50, 100};
    return Step{Act::kFinetune, std::uniform_int_distribution<long>(0, 4)(random), Pick(random, values)};
  }
  if (m.page == MCTavecPanel && roll < 20) return Step{roll < 8 ? Act::kTavecTest : Act::kUniformity};
  // Its report saved under a new name, or over the last one (Yes or No).
  if (m.page == MCTavecPanel && m.tavecResults && roll < 30)
    return Step{Act::kReport, roll < 24 ? 0 : 1, roll % 2};
  if (m.page == MCFinetunePanel && roll < 45) {
    if (roll < 5) return Step{Act::kWhite, MCFinetuneRevert};
    if (roll < 12) return Step{Act::kWhite, MCFinetuneMeasure};
    if (roll < 16) return Step{Act::kWhite, MCFinetuneApply};
    const long controls[] = {MCFinetuneKelvinEdit, MCFinetuneBrightnessEdit, MCFinetuneGreenEdit};
    const long values[] = {-300, -50, 0, 40, 720};
    return Step{Act::kWhite, Pick(random, controls), Pick(random, values)};
  }
  const int other = percent(random);
  // Over a finetuning no profile holds the question is answered Yes or No.
  if (other < 10) return Step(Act::kCalibrate, 0, (ExpectedWork(m) & R::kFinetuning) ? other % 2 : 1);
  if (other < 20 && (ExpectedWork(m) & R::kProfileToSave)) {
    // Under a new name, or over a profile saved before (answering Yes or No).
    if (m.profiles.empty() || other < 14) return Step(Act::kSave, -1);
    return Step(Act::kSave,
                std::uniform_int_distribution<long>(0, static_cast<long>(m.profiles.size()) - 1)(random),
                other % 2);
  }
  if (other < 28) {
    std::vector<long> withTargets;
    for (size_t i = 0; i < m.profiles.size(); ++i) {
      if (m.profiles[i].hasTargets) withTargets.push_back(static_cast<long>(i));
    }
    if (!withTargets.empty())
      return Step(Act::kActivate,
                  withTargets[std::uniform_int_distribution<size_t>(0, withTargets.size() - 1)(random)]);
  }
  if (other < 35) return Step(Act::kRestart);
  if (other < 38) {
    const long what[] = {0, 0, 5, 37, 95, -1};
    return Step(Act::kLightbox, Pick(random, what));
  }
  // The pages, with the settings and finetuning pages more often.
  const long pages[] = {MCSettingsPanel,      MCSettingsPanel, MCSettingsPanel,    MCCurvesPanel,
                        MCCurvesPanel,        MCCurvesPanel,   MCCalibrationPanel, MCSaveProfilePanel,
                        MCSelectProfilePanel, MCFinetunePanel, MCFinetunePanel,    MCMeasGammaPanel,
                        MCWhitePointPanel,    MCTestPanel,     MCTavecPanel,       MCTavecPanel};
  // Leaving Edit Whitepoint with an adjustment asks: Yes or No.
  const long answer = m.page == MCFinetunePanel && m.whiteAdjusted ? percent(random) % 2 : 1;
  return Step(Act::kPage, Pick(random, pages), answer);
}

// --- Running and shrinking ---------------------------------------------------------------------

struct Outcome {
  size_t failedAt = 0;  // steps done, the failing one included; 0 when all agreed
  std::string problems;
};

Outcome RunSteps(World& world, const std::vector<Step>& steps) {
  world.SetFirstWithTable(false);
  world.Begin();
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string problems = world.Do(steps[i]);
    if (!problems.empty()) return Outcome{i + 1, problems};
  }
  return Outcome{};
}

// The shortest failing form found by leaving steps out, longer runs first.
std::vector<Step> Shrink(World& world, std::vector<Step> steps) {
  steps.resize(RunSteps(world, steps).failedAt);
  for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
    bool shorter = true;
    while (shorter) {
      shorter = false;
      for (size_t at = 0; at + chunk <= steps.size(); at += chunk) {
        std::vector<Step> candidate = steps;
        candidate.erase(candidate.begin() + static_cast<long>(at),
                        candidate.begin() + static_cast<long>(at + chunk));
        const Outcome outcome = RunSteps(world, candidate);
        if (outcome.failedAt == 0) continue;
        candidate.resize(outcome.failedAt);
        steps = candidate;
        shorter = true;
        break;
      }
    }
    if (chunk == 1) break;
  }
  return steps;
}

std::vector<Step> Parsed(const std::vector<std::string>& lines) {
  std::vector<Step> steps;
  for (const std::string& line : lines) steps.push_back(FromText(line));
  return steps;
}

// The rig's private home in memory where the system offers it: the many
// settings and card files it writes are flushed to disk (fsync) otherwise,
// which only slows the runs.
struct HomeInMemory {
  HomeInMemory() {
    if (fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) env.Set("TMPDIR", "/dev/shm");
  }
  zttest::ScopedEnv env;
};

class MCCalibrationRecordStateTest : public zttest::QuietTest, protected HomeInMemory {
 protected:
  void SetUp() override {
    if (!fs::exists(zttest::kSRGBProfile))
      ZT_SKIP_WITHOUT_TOOL() << zttest::kSRGBProfile << " (icc-profiles-free)";
    PrepareCalibration(rig);
    ASSERT_GT(PreparedCalibration().GetCount(), 0) << "no prepared calibration";
  }
  mcorvanerig::OrvaneRig rig;
  World world{rig};
};

// Sequence n of a seed: its own random stream, so that it is the same
// whichever process runs it and however many share the run.
std::mt19937 StreamOf(unsigned long seed, long n) {
  std::seed_seq seeds{static_cast<unsigned>(seed), static_cast<unsigned>(seed >> 32),
                      static_cast<unsigned>(n)};
  return std::mt19937(seeds);
}

// Runs sequences first, first + step, ... below count; the first failing
// one is shrunk and reported. Answers whether all agreed.
bool RunSequences(World& world, unsigned long seed, long first, long step, long count) {
  for (long n = first; n < count; n += step) {
    std::mt19937 random = StreamOf(seed, n);
    std::vector<Step> steps;
    world.SetFirstWithTable(false);
    world.Begin();
    const size_t length = std::uniform_int_distribution<size_t>(4, 16)(random);
    std::string problems;
    // Half the sequences on a display whose profile holds a 'vcgt'.
    if (std::uniform_int_distribution<int>(0, 1)(random) == 1) {
      steps.push_back(Step(Act::kDisplay, 1));
      problems = world.Do(steps.back());
    }
    for (size_t i = 0; i < length && problems.empty(); ++i) {
      steps.push_back(RandomStep(random, world.GetModel()));
      problems = world.Do(steps.back());
    }
    if (problems.empty()) continue;
    const std::vector<Step> shortest = Shrink(world, steps);
    const Outcome outcome = RunSteps(world, shortest);
    ADD_FAILURE() << "sequence " << n << " of seed " << seed << " (ZT_RECORD_SEED=" << seed
                  << ") fails; its shortest form:\n"
                  << ToText(shortest) << "  which finds:\n"
                  << outcome.problems;
    return false;
  }
  return true;
}

// What a worker said of its failing sequence (from "sequence n of seed"
// to the end of its shrunk form), else all it wrote.
std::string WorkersFailure(const std::string& out) {
  const size_t from = out.find("sequence ");
  if (from == std::string::npos) return out;
  const size_t to = out.find("[  FAILED", from);
  return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Random sequences of what a user does: after every step everything agrees.
// The sequences are shared out between worker processes of this program,
// one per core (ZT_RECORD_WORKERS), each with a guide and a private home of
// its own: the guide is one per process, and its start and files are what
// a sequence costs. A worker runs every workers-th sequence from its index.
TEST_F(MCCalibrationRecordStateTest, RandomSequencesKeepTheFieldsTheRecordTheSettingsAndTheCardAgreeing) {
  const unsigned long seed = static_cast<unsigned long>(zttest::EnvNumber("ZT_RECORD_SEED", 141));
  zttest::WorkerProcesses workers{.prefix = "ZT_RECORD", .failureOf = WorkersFailure};
  const long sequences = zttest::EnvNumber("ZT_RECORD_SEQUENCES", 250 * workers.Count());
  workers.settings = {"ZT_RECORD_SEQUENCES=" + std::to_string(sequences),
                      "ZT_RECORD_SEED=" + std::to_string(seed)};
  workers.Run([&](long worker, long count) { RunSequences(world, seed, worker, count, sequences); });
}

// Sequences the random runs found, shrunk, kept: each must agree
// throughout. Most were found against the code before the record: the
// targets page, the GUI's own conversions and flags, the finetuning as a
// drive offset with typed changes; the comment says what each one found.
TEST_F(MCCalibrationRecordStateTest, SequencesFoundBefore) {
  const std::vector<std::vector<std::string>> kept = {
      // The black shown 0 in the field and taken as 0 after a return to the
      // Advanced Mode page (10115).
      {"type black [2.5]", "page calibration", "page settings"},
      {"choose lowest 0", "page settings"},
      // "abc" taken as 20 cd/m2; a black of 0.05 shown as 0.1; an empty
      // colour temperature left in its field, refused by nobody; a typed
      // -1 taken as the lowest black; Custom (K) "abc" and 1000, luminance -5.
      {"type luminance [abc]"},
      {"type black [0.05]", "page whitepoint"},
      {"type kelvin []"},
      {"type black [-1]"},
      {"type kelvin [abc]"},
      {"type kelvin [1000]"},
      {"type luminance [-5]"},
      {"type luminance [20.5]", "page calibration", "page settings"},
      // Showing Select Profile changed the targets the calibration aims at.
      {"page select"},
      // An Edit Whitepoint adjustment and a finetuning lost at quit without
      // a question, a finetuning after a start not offered for saving.
      {"page editwhite", "white luminance -300"},
      {"page finetuning", "finetune 3 10"},
      // A correction hidden behind fields that read 0.
      {"page finetuning", "tick 1 0", "finetune 3 30", "tick 1 1"},
      // A new calibration under the old finetuning.
      {"page finetuning", "finetune 1 -30", "calibrate"},
      // Found on the record: an Edit Whitepoint preview left in the card by
      // a quit, the display's profile carrying no table.
      {"page editwhite", "white kelvin -50", "restart"},
      // A light level set and not saved, lost at quit without a question;
      // kept with the display's settings, nothing to lose.
      {"lightbox level 95"},
      {"lightbox level 37", "lightbox save", "restart"},
      {"lightbox level 5", "lightbox save", "lightbox level 5"},
      // Finetuning after a restart, the other way round (saved, Reset, quit
      // without saving: the profile's finetuning back in the fields).
      {"calibrate", "page finetuning", "finetune 0 30", "save", "restart", "page finetuning", "reset",
       "restart", "page finetuning", "finetune 0 30", "reset"},
      // A finetuning left in the card by a quit, the profile carrying no
      // table; the same over a profile's 'vcgt'.
      {"page finetuning", "finetune 0 50", "restart"},
      {"display vcgt", "page finetuning", "finetune 0 50", "restart"},
      // A saved profile replaced without a question.
      {"calibrate", "save", "restart", "page finetuning", "finetune 0 10", "save over 0 no",
       "save over 0 yes"},
      // A brighter white left out of reach when the tone that made room for
      // it is taken back: the page holds it at 0 and nothing is lost.
      {"display vcgt", "restart", "page editwhite", "white tone 720", "white luminance 720", "white tone 0"},
      // An Edit Whitepoint adjustment taken back without a question.
      {"page editwhite", "white kelvin -50", "page settings no", "page finetuning"},
      // A typed black of 0.0000004 replaced by the profile's 0 without a word.
      {"calibrate", "save", "page settings", "type black [0.0000004]", "activate 0"},
      // T-AVEC's uniformity and the profile test's pages visited; a T-AVEC
      // test's results dropped on leaving its page.
      {"page tavec", "uniformity", "page test", "page tavec", "restart"},
      {"page tavec", "tavec test", "page test", "page tavec", "uniformity", "page settings", "page tavec"},
      // A finetuning dropped by a new calibration without a question.
      {"calibrate", "save", "page finetuning", "finetune 0 10", "calibrate no", "page finetuning",
       "calibrate"},
      // A report replaced without a question.
      {"page tavec", "tavec test", "report", "report over no", "page settings", "page tavec",
       "report over yes"},
      // Accepted targets only in the preferences file at quit (a crash lost
      // them), a profile's targets taken by Activate among them; Custom (K)
      // clicked over a listed white lost at the next start; White +50
      // flattening the lightest tones without a word.
      {"type luminance [80]", "type black [0.2]"},
      {"calibrate", "save", "page settings", "type luminance [80]", "activate 0"},
      {"choose kelvin 6500", "choose custom 0", "restart"},
      {"page finetuning", "finetune 4 50", "finetune 1 5", "finetune 4 100", "finetune 4 -10"},
      // A finetuning of another program's profile proposed under that
      // profile's name and saved with its header (creator, date, copyright).
      {"page finetuning", "finetune 1 5", "save"},
      // A refused value left with a click on its radio button.
      {"type luminance [0] click", "type black [12] click", "type luminance [20.5] click",
       "type black [x] click"},
  };
  for (const auto& lines : kept) {
    const std::vector<Step> steps = Parsed(lines);
    const Outcome outcome = RunSteps(world, steps);
    EXPECT_EQ(outcome.failedAt, 0u) << ToText(steps) << outcome.problems;
  }
}

}  // namespace mccalibrationrecordstate_test
