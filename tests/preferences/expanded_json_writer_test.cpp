/*
 * Tests RenderExpanded, which turns a parsed preference value into the preference file's text.
 * That text has one member or element per line, two more spaces of indent per level and no space
 * after a colon. Empty containers stay on one line, and the text ends with a newline. The layout
 * cases compare whole outputs. The deep-nesting case runs the writer on a thread with a small
 * stack to check that its depth is not bounded by the stack.
 */
#include "preferences/expanded_json_writer.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <string>

namespace PreferencesModule {
namespace {

struct LayoutCase {
  const char* name;
  const char* json;
  const char* expected;
};

void PrintTo(const LayoutCase& test, std::ostream* out) {
  *out << test.name;
}

class ExpandedLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ExpandedLayoutTest, RendersTheFileLayout) {
  // The expected text is the parsed input laid out again, with keys in their input order and
  // values unchanged.
  EXPECT_EQ(RenderExpanded(PreferenceValue::parse(GetParam().json)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandedLayoutTest,
    ::testing::Values(LayoutCase{"EmptyObject", "{}", "{\n}\n"},
                      LayoutCase{"Defaults",
                                 R"({"DisableNotifications":true,"HideActiveApps":true,)"
                                 R"("HideDesktopIcons":true,"AppLaunchAtLogin":false})",
                                 "{\n"
                                 "  \"DisableNotifications\":true,\n"
                                 "  \"HideActiveApps\":true,\n"
                                 "  \"HideDesktopIcons\":true,\n"
                                 "  \"AppLaunchAtLogin\":false\n"
                                 "}\n"},
                      LayoutCase{"NestedContainers",
                                 R"({"a":{"b":[1,{"c":null}],"d":{},"e":[]},"f":-2.5})",
                                 "{\n"
                                 "  \"a\":{\n"
                                 "    \"b\":[\n"
                                 "      1,\n"
                                 "      {\n"
                                 "        \"c\":null\n"
                                 "      }\n"
                                 "    ],\n"
                                 "    \"d\":{},\n"
                                 "    \"e\":[]\n"
                                 "  },\n"
                                 "  \"f\":-2.5\n"
                                 "}\n"},
                      LayoutCase{"EscapedTexts", R"({"q\"k":"tab\there \\ é \u0001"})",
                                 "{\n  \"q\\\"k\":\"tab\\there \\\\ é \\u0001\"\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the body on a thread whose stack holds only a few dozen calls.
void RunOnSmallStack(void (*body)(void*), void* argument) {
  struct Call {
    void (*body)(void*);
    void* argument;
  } call{body, argument};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 64 KiB of stack for the thread.
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_t thread;
  // ASSERT_EQ returns from the enclosing function on failure, which requires this function to
  // return void.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* c) -> void* {
                  // The lambda captures nothing, so it converts to the plain function pointer
                  // pthread_create takes, and the body and argument travel through Call.
                  static_cast<Call*>(c)->body(static_cast<Call*>(c)->argument);
                  return nullptr;
                },
                &call),
            0);
  // Joining before return keeps call, which lives on this function's stack, valid for as long as
  // the thread runs.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(ExpandedLayoutTest, RendersDeepNestingWithoutRecursion) {
  // Deep enough that a writer recursing once per level would overflow the small stack.
  constexpr int kDepth = 3000;
  const PreferenceValue document =
      PreferenceValue::parse(std::string(kDepth, '[') + std::string(kDepth, ']'));
  // Carries the document in and the rendered text out, since the thread body returns nothing.
  struct Job {
    const PreferenceValue* document;
    std::string rendered;
  } job{&document, {}};
  RunOnSmallStack(
      [](void* j) {
        auto* job = static_cast<Job*>(j);
        job->rendered = RenderExpanded(*job->document);
      },
      &job);
  // Each level but the innermost opens one line and closes another; the innermost is "[]".
  EXPECT_EQ(std::count(job.rendered.begin(), job.rendered.end(), '\n'), 2 * (kDepth - 1) + 1);
  // The outermost bracket is followed by a line break and its child, indented two spaces.
  EXPECT_EQ(job.rendered.substr(0, 4), "[\n  ");
}

}  // namespace
}  // namespace PreferencesModule
