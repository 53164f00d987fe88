// A library without the registration export. It depends on a library that does export one, so a
// lookup through its handle finds that one: the loader must not take it as this file's.
extern "C" int klr_test_export_dep_marker();

__attribute__((visibility("default"))) int klr_test_noexport_value() { return klr_test_export_dep_marker(); }
