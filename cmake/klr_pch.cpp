// The target that builds the one precompiled header every target of the folder reuses
// (cmake/KlrHelpers.cmake); it compiles nothing of its own.
