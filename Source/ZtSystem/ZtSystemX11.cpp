// Keyboard state, the bell and the display-sleep hold of ZtSystem, through
// the X server named by DISPLAY. Without a server: no key is down, no sound,
// nothing held.

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "ZtSystem/ZtSystem.h"

namespace {

// The X keysym of each Macintosh virtual key code (0: no such key here).
// Command is the Super key and Option the Alt key.
constexpr KeySym kMacKeys[128] = {
    XK_a,
    XK_s,
    XK_d,
    XK_f,
    XK_h,
    XK_g,
    XK_z,
    XK_x,  // 0
    XK_c,
    XK_v,
    XK_section,
    XK_b,
    XK_q,
    XK_w,
    XK_e,
    XK_r,  // 8
    XK_y,
    XK_t,
    XK_1,
    XK_2,
    XK_3,
    XK_4,
    XK_6,
    XK_5,  // 16
    XK_equal,
    XK_9,
    XK_7,
    XK_minus,
    XK_8,
    XK_0,
    XK_bracketright,
    XK_o,  // 24
    XK_u,
    XK_bracketleft,
    XK_i,
    XK_p,
    XK_Return,
    XK_l,
    XK_j,
    XK_apostrophe,  // 32
    XK_k,
    XK_semicolon,
    XK_backslash,
    XK_comma,
    XK_slash,
    XK_n,
    XK_m,
    XK_period,  // 40
    XK_Tab,
    XK_space,
    XK_grave,
    XK_BackSpace,
    0,
    XK_Escape,
    XK_Super_R,
    XK_Super_L,  // 48
    XK_Shift_L,
    XK_Caps_Lock,
    XK_Alt_L,
    XK_Control_L,
    XK_Shift_R,
    XK_Alt_R,
    XK_Control_R,
    0,  // 56
    XK_F17,
    XK_KP_Decimal,
    0,
    XK_KP_Multiply,
    0,
    XK_KP_Add,
    0,
    XK_Num_Lock,  // 64
    0x1008FF13 /* volume up */,
    0x1008FF11 /* volume down */,
    0x1008FF12 /* mute */,
    XK_KP_Divide,
    XK_KP_Enter,
    0,
    XK_KP_Subtract,
    XK_F18,  // 72
    XK_F19,
    XK_KP_Equal,
    XK_KP_0,
    XK_KP_1,
    XK_KP_2,
    XK_KP_3,
    XK_KP_4,
    XK_KP_5,  // 80
    XK_KP_6,
    XK_KP_7,
    XK_F20,
    XK_KP_8,
    XK_KP_9,
    0,
    0,
    0,  // 88
    XK_F5,
    XK_F6,
    XK_F7,
    XK_F3,
    XK_F8,
    XK_F9,
    0,
    XK_F11,  // 96
    0,
    XK_F13,
    XK_F16,
    XK_F14,
    0,
    XK_F10,
    0,
    XK_F12,  // 104
    0,
    XK_F15,
    XK_Insert,
    XK_Home,
    XK_Prior,
    XK_Delete,
    XK_F4,
    XK_End,  // 112
    XK_F2,
    XK_Next,
    XK_F1,
    XK_Left,
    XK_Right,
    XK_Down,
    XK_Up,
    0,  // 120
};

// The key codes of the named keys 1 to 10.
constexpr int kNamedKeys[11] = {0, 53, 55, 56, 60, 57, 58, 58, 61, 59, 62};

constexpr int kCommandKey = 55;
constexpr int kPeriodKey = 47;

int MacKeyCode(long key) {
  return key >= 0 && key <= 10 ? kNamedKeys[key] : static_cast<int>(key);
}

// One connection to the X server, opened on first use and again when DISPLAY
// names another server; every use holds the lock.
class XConnection {
 public:
  static XConnection& Instance() {
    static XConnection connection;
    return connection;
  }

  std::mutex& Lock() { return mLock; }

  // The display, or null when there is none. Called with the lock held.
  Display* Get() {
    const char* name = std::getenv("DISPLAY");
    const std::string wanted = name ? name : "";
    if (mDisplay && wanted == mName) return mDisplay;
    if (mHeld) return mDisplay;  // the display that the hold was taken on
    if (mDisplay) XCloseDisplay(mDisplay);
    mDisplay = wanted.empty() ? nullptr : XOpenDisplay(wanted.c_str());
    mName = mDisplay ? wanted : std::string();
    return mDisplay;
  }

  // The display-sleep hold: the screen saver's timeout 0 and DPMS off while
  // held, both as before afterwards.
  void Hold(bool active) {
    Display* display = Get();
    if (!display || active == mHeld) return;
    if (active) {
      XGetScreenSaver(display, &mTimeout, &mInterval, &mPreferBlanking, &mAllowExposures);
      XSetScreenSaver(display, 0, mInterval, mPreferBlanking, mAllowExposures);
      int eventBase = 0;
      int errorBase = 0;
      CARD16 level = 0;
      BOOL enabled = False;
      mDPMSWasOn = DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display) &&
                   DPMSInfo(display, &level, &enabled) && enabled;
      if (mDPMSWasOn) DPMSDisable(display);
    } else {
      XSetScreenSaver(display, mTimeout, mInterval, mPreferBlanking, mAllowExposures);
      if (mDPMSWasOn) DPMSEnable(display);
    }
    XSync(display, False);
    mHeld = active;
  }

 private:
  XConnection() = default;

  std::mutex mLock;
  Display* mDisplay = nullptr;
  std::string mName;
  bool mHeld = false;
  int mTimeout = 0;
  int mInterval = 0;
  int mPreferBlanking = 0;
  int mAllowExposures = 0;
  bool mDPMSWasOn = false;
};

// The state of the keyboard by Macintosh key code.
class KeyMap {
 public:
  KeyMap() {
    XConnection& connection = XConnection::Instance();
    std::lock_guard<std::mutex> lock(connection.Lock());
    mDisplay = connection.Get();
    if (!mDisplay) return;
    XQueryKeymap(mDisplay, mKeys);
    for (int mac = 0; mac < 128; ++mac) {
      mCodes[mac] = kMacKeys[mac] ? XKeysymToKeycode(mDisplay, kMacKeys[mac]) : 0;
    }
  }

  bool IsDown(int mac) const {
    if (!mDisplay || mac < 0 || mac > 127 || mCodes[mac] == 0) return false;
    const unsigned code = mCodes[mac];
    return (mKeys[code / 8] >> (code % 8)) & 1;
  }

 private:
  Display* mDisplay = nullptr;
  char mKeys[32] = {};
  KeyCode mCodes[128] = {};
};

// A test's stand-in for the bell; null rings the X bell.
std::atomic<ZtSystem::BeepFunc> gBeep{nullptr};

}  // namespace

ZtSystem::BeepFunc ZtSystem::SetBeepFunc(BeepFunc beep) {
  return gBeep.exchange(beep);
}

bool ZtSystem::TestKey(int key, long modifier) {
  const KeyMap keys;
  const bool down = key == 0 || keys.IsDown(MacKeyCode(key));
  if (modifier == 0 || !down) return down;
  return keys.IsDown(MacKeyCode(modifier));
}

int ZtSystem::GetNativeKey() {
  const KeyMap keys;
  for (int mac = 0; mac < 128; ++mac) {
    if (keys.IsDown(mac)) return mac;
  }
  return -1;
}

bool ZtSystem::KeyBreak() {
  const KeyMap keys;
  return keys.IsDown(kCommandKey) && keys.IsDown(kPeriodKey);
}

void ZtSystem::Beep(int sound) {
  if (const BeepFunc beep = gBeep.load()) {
    beep(sound);
    return;
  }
  XConnection& connection = XConnection::Instance();
  std::lock_guard<std::mutex> lock(connection.Lock());
  Display* display = connection.Get();
  if (!display) return;
  XBell(display, 0);
  XFlush(display);
}

void ZtSystem::SystemActive(bool active) {
  XConnection& connection = XConnection::Instance();
  std::lock_guard<std::mutex> lock(connection.Lock());
  connection.Hold(active);
}
