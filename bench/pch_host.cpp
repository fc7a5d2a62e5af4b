// The binary the benchmarks' precompiled headers are made for; it measures
// nothing of its own.
