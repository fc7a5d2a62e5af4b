// The binary the suites' precompiled test framework is made for; it holds no
// test of its own.
