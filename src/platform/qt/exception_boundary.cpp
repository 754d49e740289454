#include "platform/qt/exception_boundary.h"

#include <exception>
#include <string>

namespace Platform::Qt {
namespace {

DebugLog* gLog = nullptr;
MessageBox* gMessageBox = nullptr;

void Report(const std::string& message) {
  if (gLog != nullptr) gLog->Write("Unexpected error: " + message);
  if (gMessageBox != nullptr) gMessageBox->Show(message);
}

}  // namespace

void ExceptionBoundary::Install(DebugLog& log, MessageBox& messageBox) {
  gLog = &log;
  gMessageBox = &messageBox;
}

bool ExceptionBoundary::Call(const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& error) {
    Report(error.what());
  } catch (...) {
    Report("An unknown error occurred.");
  }
  return false;
}

}  // namespace Platform::Qt
