// What the leak checker of a sanitized build leaves alone: fontconfig, which the printed pages
// and the charts find their fonts through, keeps the font configuration it has read until the
// process ends. Every program that links the report layer takes this (CMakeLists.txt), so that
// it holds for each of them, whatever of the layer it uses.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
