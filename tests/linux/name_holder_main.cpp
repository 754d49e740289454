// Holds Plovix's bus name at the address given, as a program that is not Plovix could: it takes
// every action asked of it and prints each method called, until it is ended.

#include <unistd.h>

#include <cstdio>

#include "linux/fake_dbus_service.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Support::FakeDBusService holder(argv[1], "app.plovix.Plovix", "/app/plovix/Plovix",
                                  R"(<node><interface name="org.freedesktop.Application">
           <method name="ActivateAction">
             <arg type="s" direction="in"/><arg type="av" direction="in"/>
             <arg type="a{sv}" direction="in"/>
           </method>
         </interface></node>)",
                                  [](const std::string& method, GVariant*) -> GVariant* {
                                    std::printf("%s\n", method.c_str());
                                    std::fflush(stdout);
                                    return nullptr;
                                  });
  for (;;) ::pause();
}
