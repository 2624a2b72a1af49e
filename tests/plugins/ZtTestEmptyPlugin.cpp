// A library without any of the plug-in entry functions.
namespace {
[[maybe_unused]] int gNothing = 0;
}  // namespace
