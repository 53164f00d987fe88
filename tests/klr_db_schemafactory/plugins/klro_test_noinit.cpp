// A module without an initialisation export. It depends on a library that has one, so a lookup
// through its handle finds that one: the factory must not take it as this file's.
extern "C" int klr_test_init_dep_marker();

__attribute__((visibility("default"))) int klro_test_noinit_value() { return klr_test_init_dep_marker(); }
