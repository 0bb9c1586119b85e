/*
 * Writes its own arguments, program name first, one per line to the file named by
 * RELAUNCH_PROBE_OUT, and exits with 2 if that is unset or 3 if the file cannot be opened.
 */
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const char* out = std::getenv("RELAUNCH_PROBE_OUT");
    if (!out)
        return 2;
    FILE* f = std::fopen(out, "w");
    if (!f)
        return 3;
    for (int i = 0; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
