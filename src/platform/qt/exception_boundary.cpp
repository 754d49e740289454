/*
 * Runs each call inside a try block and turns any exception into a report: a debug log line and,
 * unless unattended, a message box. Until Install sets both targets, a failure is only swallowed
 * and the call returns false.
 */
#include "platform/qt/exception_boundary.h"

#include <exception>
#include <string>

namespace Platform::Qt {
namespace {

DebugLog* gLog = nullptr;
MessageBox* gMessageBox = nullptr;

void Report(const std::string& message, bool show) {
  if (gLog != nullptr) gLog->Write("Unexpected error: " + message);
  if (show && gMessageBox != nullptr) gMessageBox->Show(message);
}

bool CallReporting(const std::function<void()>& call, bool show) {
  try {
    call();
    return true;
  } catch (const std::exception& error) {
    Report(error.what(), show);
  } catch (...) {
    // Anything thrown that is not a std::exception carries no readable message, so a fixed text is
    // reported.
    Report("An unknown error occurred.", show);
  }
  return false;
}

}  // namespace

void ExceptionBoundary::Install(DebugLog& log, MessageBox& messageBox) {
  gLog = &log;
  gMessageBox = &messageBox;
}

bool ExceptionBoundary::Call(const std::function<void()>& call) {
  return CallReporting(call, true);
}

bool ExceptionBoundary::CallUnattended(const std::function<void()>& call) {
  return CallReporting(call, false);
}

}  // namespace Platform::Qt
