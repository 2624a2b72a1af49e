#ifndef TESTS_PLUGINS_ZTTESTSHAPE_H
#define TESTS_PLUGINS_ZTTESTSHAPE_H

// The objects the test plug-ins make: the host calls them only through this
// interface and frees them through the module manager, so the plug-in that
// made one also destroys it.
class ZtTestShape {
 public:
  virtual ~ZtTestShape() = default;
  virtual int Sides() const = 0;
  // The record that the plug-in's "InitPlugin" received (null when none).
  virtual const void* Record() const = 0;
  // The object adds 1 to *counter when it is destroyed.
  virtual void CountDestruction(int* counter) = 0;
};

#endif
