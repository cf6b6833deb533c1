#pragma once
// Counts the program's operator new calls between start() and stop(). A test program
// that uses it links AllocationCount.cpp, which replaces the global operator new.

namespace tavo_test {

struct AllocationCount
{
    static void start();
    static int stop(); // the calls since start()
};

} // namespace tavo_test
