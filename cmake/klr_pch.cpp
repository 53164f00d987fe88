// The target that builds one of the precompiled headers the targets of the folder reuse
// (cmake/KlrHelpers.cmake); it compiles nothing of its own.
