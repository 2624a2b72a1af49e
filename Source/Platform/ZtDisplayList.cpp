/*
 * Builds the list of active displays, from XRandR when an X connection can be made and simulation
 * is not switched on, else from the monitor simulation. On the X path each output that drives a
 * CRTC becomes an entry, with its EDID taken from the server's output property or, failing that,
 * from sysfs. Both paths fill the same structure and keep to the caller's limit. Nothing is kept
 * between calls, so a change of displays shows only in a new list.
 */
#include "Platform/ZtDisplayList.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Platform/ZtI2CBus.h"
#include "Platform/ZtXConnection.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtMonitorSimulation.h"

// Last: Xlib defines macros (None, Success ...) that clash with our names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

std::vector<uint8_t> OutputEDIDProperty(Display* display, RROutput output) {
  std::vector<uint8_t> edid;
  // True asks for the atom only if it already exists; None then means that no output on this
  // server has the property.
  const Atom atom = XInternAtom(display, "EDID", True);
  if (atom == None) return edid;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 256 allows 1024 bytes, or eight EDID blocks of 128. An
  // output without the property still returns Success, but with format 0 and no data, which the
  // later tests catch.
  if (XRRGetOutputProperty(display, output, atom, 0, 256, False, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
      format == 8 && data) {
    edid.assign(data, data + count);
  }
  if (data) XFree(data);
  return edid;
}

std::vector<ZtDisplayInfo> XDisplays(ZtXConnection& x, int maxCount) {
  std::vector<ZtDisplayInfo> displays;
  Display* display = x.Get();
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Outputs and CRTCs came with XRandR 1.2; an older server cannot answer the calls below.
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 2)) {
    return displays;
  }
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return displays;
  const RROutput primary = XRRGetOutputPrimary(display, root);
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
    if (!info) continue;
    if (info->crtc != None) {
      XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc);
      if (crtc) {
        ZtDisplayInfo d;
        d.id = resources->outputs[i];
        d.bounds = ZtRect(crtc->x, crtc->y, crtc->x + static_cast<int>(crtc->width),
                          crtc->y + static_cast<int>(crtc->height));
        d.output.assign(info->name, static_cast<size_t>(info->nameLen));
        d.edid = OutputEDIDProperty(display, resources->outputs[i]);
        if (d.edid.empty()) d.edid = ZtReadConnectorEDID(d.output);
        displays.push_back(std::move(d));
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(info);
  }
  XRRFreeScreenResources(resources);
  // The primary output first; the others keep the server's order.
  std::stable_partition(displays.begin(), displays.end(),
                        [primary](const ZtDisplayInfo& d) { return d.id == primary; });
  // Cutting after the partition keeps the primary output within the limit. A negative limit
  // becomes 0, since as a size_t it would be enormous.
  if (static_cast<int>(displays.size()) > maxCount)
    displays.resize(static_cast<size_t>(std::max(maxCount, 0)));
  return displays;
}

std::vector<ZtDisplayInfo> SimulatedDisplays(int maxCount) {
  std::vector<ZtDisplayInfo> displays;
  ZtMonitorSimulation simulation;
  const int count = std::min(simulation.GetMonitorCount(), maxCount);
  for (int n = 0; n < count; ++n) {
    ZtDisplayInfo d;
    d.id = static_cast<unsigned long>(n + 1);
    d.bounds = simulation.GetMonitorRect(n);
    // Simulation numbers start at 0 and ids at 1, so id 3 is simulated display 2.
    d.simulated = n;
    unsigned char edid[256] = {};
    try {
      const ZtString hex = simulation.GetString("EDID", ZtString(), n);
      if (!hex.isEmpty()) {
        simulation.GetMonitorEDID(n, edid);
        // The text's byte count decides the length: hex for 128 bytes gives a 128-byte EDID, not
        // one padded with zeros to 256.
        d.edid.assign(edid, edid + std::min(256L, hex.BinSize()));
      }
    } catch (const ZtError&) {
      d.edid.clear();  // a bad "EDID" text: the display has none
    }
    displays.push_back(std::move(d));
  }
  return displays;
}

}  // namespace

std::vector<ZtDisplayInfo> ZtListDisplays(int maxCount) {
  // With "MonitorSimulation" on the simulated displays hold even under X, so
  // that a GUI on a virtual server sees (and calibrates) them.
  if (ZtGlobalData::GetBool("MonitorSimulation", false)) return SimulatedDisplays(maxCount);
  ZtXConnection x;
  if (x) return XDisplays(x, maxCount);
  return SimulatedDisplays(maxCount);
}

std::vector<uint8_t> ZtReadConnectorEDID(const std::string& connector) {
  std::vector<uint8_t> edid;
  const std::string folder = ZtFindConnectorFolder(connector);
  if (folder.empty()) return edid;
  std::ifstream in(folder + "/edid", std::ios::binary);
  edid.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return edid;
}
