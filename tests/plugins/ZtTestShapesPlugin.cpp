// A plug-in that registers two classes in the category "ZtTestShape" and
// unregisters only one of them itself.
#include "ZtCore/ZtExport.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtTestShape.h"

namespace {

using CreateFunc = void* (*)(long);
using DestroyFunc = void (*)(void*);
using RegisterFunc = void (*)(CreateFunc, DestroyFunc, const char*, const char*);

// Shared by both shape classes and read at each Record() call, so a shape reports the latest
// InitPlugin argument, even one that arrived after it was made.
ApplicationStruct* gRecord = nullptr;

template <int kSides>
class Shape : public ZtTestShape {
 public:
  ~Shape() override {
    // Stays null unless CountDestruction was called; a counter given there must outlive the
    // object.
    if (mCounter) ++*mCounter;
  }
  int Sides() const override { return kSides; }
  const void* Record() const override { return gRecord; }
  void CountDestruction(int* counter) override { mCounter = counter; }

  // Converts to the interface before void*, because Destroy casts the void* back to exactly that
  // type.
  static void* New(long) { return static_cast<ZtTestShape*>(new Shape<kSides>()); }

 private:
  int* mCounter = nullptr;
};

// Serves both classes, as the virtual destructor reaches the right Shape.
void Destroy(void* object) {
  delete static_cast<ZtTestShape*>(object);
}

}  // namespace

extern "C" ZT_EXPORT void InitPlugin(ApplicationStruct* record) {
  gRecord = record;
}

extern "C" ZT_EXPORT void RegisterModules(RegisterFunc registerObject) {
  registerObject(Shape<0>::New, Destroy, "TestCircle", "ZtTestShape");
  registerObject(Shape<4>::New, Destroy, "TestSquare", "ZtTestShape");
}

extern "C" ZT_EXPORT void UnRegisterModules(RegisterFunc unregisterObject) {
  // Repeats TestCircle's four registration arguments; TestSquare gets no such call.
  unregisterObject(Shape<0>::New, Destroy, "TestCircle", "ZtTestShape");
}
