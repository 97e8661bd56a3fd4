// Asks for rstrtmgr.dll by its bare name, as a program that trusts the DLL search would, and
// prints the path of the DLL it got: shows that the test's DLL override lets the planted one in.
#include <windows.h>

#include <cstdio>

int main()
{
    const HMODULE library = LoadLibraryW(L"rstrtmgr.dll");
    if (library == nullptr) {
        std::printf("not loaded (%lu)\n", GetLastError());
        return 1;
    }
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(library, path, MAX_PATH);
    std::printf("%ls\n", path);
    FreeLibrary(library);
    return 0;
}
