#pragma once

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace Platform {

// What the application's logic reaches of the platform it runs on. The platform owns each
// service for the whole run.
struct Services {
  const DataFolder& dataFolder;
  Files& files;
  MessageBox& messageBox;
};

}  // namespace Platform
