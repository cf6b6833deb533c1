#include <Tavo.h>

#include <cstdio>

int main()
{
    Tavo::String const text("formatted %d and 100%%", 42);
    Tavo::Variant const value(3.5);
    Tavo::Url const url(Tavo::String("http://example.org:8080/index.html"));
    std::printf("%s\n%s\n%s:%d %s\n", text.c_str(), value.toString().c_str(), url.hostName().c_str(), url.port(),
                url.path().c_str());
    return 0;
}
