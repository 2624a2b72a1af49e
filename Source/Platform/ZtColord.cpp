#include "Platform/ZtColord.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtMD5.h"

namespace {

constexpr const char* kService = "org.freedesktop.ColorManager";
constexpr const char* kManagerPath = "/org/freedesktop/ColorManager";
constexpr const char* kManager = "org.freedesktop.ColorManager";
constexpr const char* kDevice = "org.freedesktop.ColorManager.Device";
constexpr const char* kProfile = "org.freedesktop.ColorManager.Profile";
// colord answers at once; a longer wait means it hangs, or polkit asks.
constexpr int kCallTimeoutMs = 10000;
// The PNP vendor names the desktops read (hwdata).
constexpr const char* kPnpIds = "/usr/share/hwdata/pnp.ids";

// --- The display's name ------------------------------------------------------------------------

constexpr size_t kEdidBlock = 128;
constexpr size_t kDescriptors[] = {54, 72, 90, 108};
constexpr unsigned char kNameTag = 0xFC;
constexpr unsigned char kSerialTag = 0xFF;

bool IsValidEdid(const std::vector<uint8_t>& edid) {
  static constexpr uint8_t kHeader[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  return edid.size() >= kEdidBlock && std::memcmp(edid.data(), kHeader, sizeof kHeader) == 0;
}

// The three letters of the manufacturer's PNP id (bytes 8 and 9, big-endian,
// five bits a letter).
std::string PnpCode(const std::vector<uint8_t>& edid) {
  const unsigned word = (unsigned{edid[8]} << 8) | edid[9];
  std::string code;
  for (int shift : {10, 5, 0}) code += static_cast<char>('A' + ((word >> shift) & 0x1F) - 1);
  return code;
}

// The vendor's name in hwdata's list ("DEL\tDell Inc."), else the code.
std::string ReadVendorName(const std::string& code) {
  std::ifstream ids(kPnpIds);
  for (std::string line; std::getline(ids, line);) {
    if (line.size() > code.size() && line.compare(0, code.size(), code) == 0 && line[code.size()] == '\t')
      return line.substr(code.size() + 1);
  }
  return code;
}

// The vendor's name, the list read once per code: the display's name is
// asked for on every look-up of its profile, and the list (thousands of
// lines) is the package's, not changed while the program runs.
std::string VendorName(const std::string& code) {
  static std::mutex lock;
  static std::map<std::string, std::string> names;
  const std::lock_guard<std::mutex> hold(lock);
  const auto known = names.find(code);
  if (known != names.end()) return known->second;
  return names.emplace(code, ReadVendorName(code)).first->second;
}

// A descriptor's text as GNOME reads it: up to 13 bytes, ended by a line
// feed, zeros read as blanks; empty without such a descriptor or for bytes
// that are not UTF-8.
std::string DescriptorText(const std::vector<uint8_t>& edid, unsigned char tag) {
  for (size_t at : kDescriptors) {
    if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 2] != 0 || edid[at + 3] != tag) continue;
    std::string text;
    for (size_t i = at + 5; i < at + 18 && edid[i] != 0x0A; ++i) text += edid[i] == 0 ? ' ' : char(edid[i]);
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) ? text : std::string();
  }
  return std::string();
}

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

// --- The bus -----------------------------------------------------------------------------------

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// What a call came to: failed (why is set), or answered "not found" or
// "already exists", which the steps below take as answers.
struct Outcome {
  std::string why;
  bool notFound = false;
  bool exists = false;
  bool Failed() const { return !why.empty(); }
};

bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A failed call in words, the answers "not found" and "already exists" apart.
Outcome OutcomeOf(GError* error) {
  Outcome outcome;
  std::string name;
  if (g_dbus_error_is_remote_error(error)) {
    gchar* remote = g_dbus_error_get_remote_error(error);
    name = remote ? remote : "";
    g_free(remote);
    g_dbus_error_strip_remote_error(error);
  }
  if (EndsWith(name, ".NotFound")) {
    outcome.notFound = true;
  } else if (EndsWith(name, ".AlreadyExists") || EndsWith(name, ".ProfileAlreadyAdded")) {
    outcome.exists = true;
  } else if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
             name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
    outcome.why = "colord is not running";
  } else if (name == "org.freedesktop.DBus.Error.NoReply" ||
             g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    outcome.why = ZtFormat("colord did not answer within %d s", kCallTimeoutMs / 1000);
  } else {
    outcome.why = std::string("colord refused: ") + error->message;
  }
  return outcome;
}

// The one connection to the system bus, opened on first use and again when
// it closed or the bus's address changed. It closes when the program ends
// (or the library that holds this code is unloaded): the device made for
// the program lives as long as it.
class SystemBus {
 public:
  static SystemBus& Instance() {
    static SystemBus bus;
    return bus;
  }
  ~SystemBus() {
    if (mConnection) g_object_unref(mConnection);
  }
  std::mutex& Lock() { return mLock; }

  // The connection, or null with why in outcome.
  GDBusConnection* Connect(Outcome& outcome) {
    GError* raw = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw);
    const Error error(raw);
    if (!address) {
      outcome.why = std::string("colord is not running (there is no system bus: ") + error->message + ")";
      return nullptr;
    }
    const std::string wanted = address;
    g_free(address);
    if (mConnection && (g_dbus_connection_is_closed(mConnection) || wanted != mAddress)) {
      g_object_unref(mConnection);
      mConnection = nullptr;
    }
    if (!mConnection) Open(wanted, outcome);
    return mConnection;
  }

 private:
  void Open(const std::string& address, Outcome& outcome) {
    GError* raw = nullptr;
    constexpr auto kFlags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    mConnection = g_dbus_connection_new_for_address_sync(address.c_str(), kFlags, nullptr, nullptr, &raw);
    const Error error(raw);
    if (!mConnection) {
      outcome.why = std::string("colord is not running (there is no system bus: ") + error->message + ")";
      return;
    }
    mAddress = address;
  }

  std::mutex mLock;
  GDBusConnection* mConnection = nullptr;
  std::string mAddress;
};

// A method of colord; its reply, or null with the outcome set.
Variant Call(GDBusConnection* bus, const std::string& path, const char* interface, const char* method,
             GVariant* args, const char* replyType, Outcome& outcome, GUnixFDList* fds = nullptr) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, kService, path.c_str(), interface, method, args, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, fds, nullptr, nullptr, &raw);
  const Error error(raw);
  if (!reply) outcome = OutcomeOf(error.get());
  return Variant(reply);
}

// A method that answers one object path; empty when it failed or found none.
std::string CallForPath(GDBusConnection* bus, const std::string& path, const char* interface,
                        const char* method, GVariant* args, Outcome& outcome, GUnixFDList* fds = nullptr) {
  const Variant reply = Call(bus, path, interface, method, args, "(o)", outcome, fds);
  if (!reply) return std::string();
  const gchar* object = nullptr;
  g_variant_get(reply.get(), "(&o)", &object);
  return object;
}

// A property of a colord object; null when it cannot be read.
Variant Property(GDBusConnection* bus, const std::string& path, const char* interface, const char* name,
                 Outcome& outcome) {
  const Variant reply = Call(bus, path, "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", interface, name), "(v)", outcome);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return Variant(value);
}

// --- Devices and profiles ----------------------------------------------------------------------

// The display's device: by the id the desktops give it, else by the XRandR
// output the desktop noted on it; empty when colord has none.
std::string FindDevice(GDBusConnection* bus, const ZtColordDisplay& display, Outcome& outcome) {
  std::string device = CallForPath(bus, kManagerPath, kManager, "FindDeviceById",
                                   g_variant_new("(s)", display.id.c_str()), outcome);
  if (!device.empty() || !outcome.notFound || display.output.empty()) return device;
  outcome = Outcome();
  device = CallForPath(bus, kManagerPath, kManager, "FindDeviceByProperty",
                       g_variant_new("(ss)", "XRANDR_name", display.output.c_str()), outcome);
  if (outcome.notFound) outcome = Outcome();
  return device;
}

void AddProperty(GVariantBuilder& properties, const char* key, const std::string& value) {
  if (!value.empty()) g_variant_builder_add(&properties, "{ss}", key, value.c_str());
}

// A device for the display as a desktop's daemon makes one, for as long as
// this program's connection lives.
std::string MakeDevice(GDBusConnection* bus, const ZtColordDisplay& display, Outcome& outcome) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{ss}"));
  AddProperty(properties, "Kind", "display");
  AddProperty(properties, "Mode", display.output.empty() ? "virtual" : "physical");
  AddProperty(properties, "Colorspace", "rgb");
  AddProperty(properties, "Vendor", display.vendor);
  AddProperty(properties, "Model", display.model);
  AddProperty(properties, "Serial", display.serial);
  AddProperty(properties, "XRANDR_name", display.output);
  const std::string device =
      CallForPath(bus, kManagerPath, kManager, "CreateDevice",
                  g_variant_new("(ssa{ss})", display.id.c_str(), "temp", &properties), outcome);
  // A desktop that made it meanwhile: its device.
  if (!outcome.exists) return device;
  outcome = Outcome();
  return FindDevice(bus, display, outcome);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The profile registered from the file: colord reads it from the descriptor
// handed over, so a file in a home that colord may not enter registers too.
// It stays registered until colord restarts ("normal" scope), not only as
// long as this program: a device the desktop made lives on after the
// program ends, and with the profile gone its colour daemon would load the
// default before in the middle of the session.
std::string RegisterProfile(GDBusConnection* bus, const std::string& file, const std::string& id,
                            Outcome& outcome) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    outcome.why = "the profile cannot be read: " + std::string(std::strerror(errno));
    return std::string();
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{ss}"));
  AddProperty(properties, "Filename", file);
  const std::string profile =
      CallForPath(bus, kManagerPath, kManager, "CreateProfileWithFd",
                  g_variant_new("(ssha{ss})", id.c_str(), "normal", 0, &properties), outcome, fds);
  g_object_unref(fds);
  return profile;
}

// Whether colord's profile names a file that is there.
bool HasItsFile(GDBusConnection* bus, const std::string& profile) {
  Outcome outcome;
  const Variant file = Property(bus, profile, kProfile, "Filename", outcome);
  if (!file) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(g_variant_get_string(file.get(), nullptr), error);
}

// colord's profile for the file: the one it knows by the file or by the
// bytes' id, else one registered from the file.
std::string FindOrRegisterProfile(GDBusConnection* bus, const std::string& file, Outcome& outcome) {
  std::string profile = CallForPath(bus, kManagerPath, kManager, "FindProfileByFilename",
                                    g_variant_new("(s)", file.c_str()), outcome);
  if (!outcome.notFound) return profile;
  const std::vector<unsigned char> bytes = ReadBytes(file);
  if (bytes.empty()) {
    outcome.why = "the profile cannot be read";
    return std::string();
  }
  const std::string id = ZtColord::ProfileId(bytes);
  outcome = Outcome();
  profile =
      CallForPath(bus, kManagerPath, kManager, "FindProfileById", g_variant_new("(s)", id.c_str()), outcome);
  if (!outcome.notFound && (outcome.Failed() || HasItsFile(bus, profile))) return profile;
  // The same bytes under a file that is gone: registered again from the
  // file that is there.
  if (!outcome.notFound)
    Call(bus, kManagerPath, kManager, "DeleteProfile", g_variant_new("(o)", profile.c_str()), nullptr,
         outcome);
  outcome = Outcome();
  profile = RegisterProfile(bus, file, id, outcome);
  // A desktop that registered the file meanwhile: its profile.
  if (!outcome.exists) return profile;
  outcome = Outcome();
  return CallForPath(bus, kManagerPath, kManager, "FindProfileById", g_variant_new("(s)", id.c_str()),
                     outcome);
}

// The profile joined to the device for good (colord keeps the pair for the
// next session) and made its default.
void MakeDeviceDefault(GDBusConnection* bus, const std::string& device, const std::string& profile,
                       Outcome& outcome) {
  Call(bus, device, kDevice, "AddProfile", g_variant_new("(so)", "hard", profile.c_str()), nullptr, outcome);
  if (outcome.exists) outcome = Outcome();
  if (outcome.Failed()) return;
  Call(bus, device, kDevice, "MakeProfileDefault", g_variant_new("(o)", profile.c_str()), nullptr, outcome);
}

std::string Hex(const unsigned char* bytes, size_t count) {
  std::string hex;
  for (size_t i = 0; i < count; ++i) hex += ZtFormat("%02x", bytes[i]);
  return hex;
}

}  // namespace

ZtColordDisplay ZtColord::Display(const std::vector<uint8_t>& edid, const std::string& output,
                                  const std::string& fallback) {
  ZtColordDisplay display;
  display.output = output;
  if (!IsValidEdid(edid)) {
    display.id = "xrandr-" + (output.empty() ? fallback : output);
    return display;
  }
  display.vendor = VendorName(PnpCode(edid));
  display.model = DescriptorText(edid, kNameTag);
  if (display.model.empty()) display.model = ZtFormat("0x%04x", LittleEndian(edid, 10, 2));
  display.serial = DescriptorText(edid, kSerialTag);
  if (display.serial.empty()) display.serial = ZtFormat("0x%08x", LittleEndian(edid, 12, 4));
  display.id = "xrandr-" + display.vendor + "-" + display.model + "-" + display.serial;
  return display;
}

std::string ZtColord::MakeDefault(const ZtColordDisplay& display, const std::string& profile) {
  SystemBus& bus = SystemBus::Instance();
  const std::lock_guard<std::mutex> hold(bus.Lock());
  Outcome outcome;
  GDBusConnection* connection = bus.Connect(outcome);
  if (!connection) return outcome.why;
  std::string device = FindDevice(connection, display, outcome);
  if (device.empty() && !outcome.Failed()) device = MakeDevice(connection, display, outcome);
  if (outcome.Failed()) return outcome.why;
  const std::string registered = FindOrRegisterProfile(connection, profile, outcome);
  if (outcome.Failed()) return outcome.why;
  MakeDeviceDefault(connection, device, registered, outcome);
  return outcome.why;
}

std::string ZtColord::DefaultProfile(const ZtColordDisplay& display) {
  SystemBus& bus = SystemBus::Instance();
  const std::lock_guard<std::mutex> hold(bus.Lock());
  Outcome outcome;
  GDBusConnection* connection = bus.Connect(outcome);
  if (!connection) return std::string();
  const std::string device = FindDevice(connection, display, outcome);
  if (device.empty()) return std::string();
  const Variant profiles = Property(connection, device, kDevice, "Profiles", outcome);
  if (!profiles || g_variant_n_children(profiles.get()) == 0) return std::string();
  const gchar* first = nullptr;
  g_variant_get_child(profiles.get(), 0, "&o", &first);
  const Variant file = Property(connection, first, kProfile, "Filename", outcome);
  return file ? std::string(g_variant_get_string(file.get(), nullptr)) : std::string();
}

std::string ZtColord::ProfileId(const std::vector<unsigned char>& bytes) {
  constexpr size_t kIdAt = 84;
  constexpr size_t kIdSize = 16;
  if (bytes.size() >= kIdAt + kIdSize) {
    for (size_t i = kIdAt; i < kIdAt + kIdSize; ++i) {
      if (bytes[i] != 0) return "icc-" + Hex(&bytes[kIdAt], kIdSize);
    }
  }
  MD5_CTX context;
  MD5Init(&context);
  std::vector<unsigned char> copy = bytes;
  MD5Update(&context, copy.data(), static_cast<unsigned int>(copy.size()));
  unsigned char digest[16];
  MD5Final(digest, &context);
  return "icc-" + Hex(digest, sizeof digest);
}
