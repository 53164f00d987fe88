// A library by the name of the export/import library that exports neither entry point
extern "C" __attribute__((visibility("default"))) int KlrEximSomethingElse() { return 42; }
