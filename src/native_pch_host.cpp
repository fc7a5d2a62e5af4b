// The unit the native areas' precompiled headers are made for; it holds no
// code of its own.
