// Leaks one block on purpose, so that the test runner's check sees a leak report pass through it.
#include <cstdlib>
#include <cstring>

__attribute__((noinline)) char* leakOneBlockOnPurpose() {
    char* block = static_cast<char*>(std::malloc(16));
    std::strcpy(block, "left behind");
    return block;
}

int main() {
    char* volatile block = leakOneBlockOnPurpose();
    block = nullptr;
    return block == nullptr ? 0 : 1;
}
