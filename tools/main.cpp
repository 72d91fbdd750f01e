#include <cstdio>

int main()
{
    std::fprintf(stderr, "kogpos-admin: not built yet\n");
    return 1;
}
