#pragma once

#include <cstdint>
#include <string>

#include "platform/color.h"

namespace Platform {

// The design-time properties of a control, applied in one step when it is built. Lengths are in
// points from the top-left corner of the window's content. The kind-specific groups apply only
// to their kind.
struct ControlProperties {
  std::string name;
  // A check box's or push button's caption, a label's text.
  std::string text;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int tabIndex = 0;

  bool lockLeft = true;
  bool lockTop = true;
  bool lockRight = false;
  bool lockBottom = false;
  int tabPanelIndex = 0;
  bool tabStop = true;
  bool autoDeactivate = true;
  bool enabled = true;
  bool visible = true;
  std::string helpTag;
  bool transparent = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // "System" at size 0 is the system font at the platform's default size.
  std::string textFont = "System";
  double textSize = 0;
  int textUnit = 0;
  std::string initialParent;
  std::string dataSource;
  std::string dataField;

  // Check boxes: 0 unchecked, 1 checked.
  std::int64_t state = 0;
  bool value = false;

  // Labels.
  bool multiline = false;
  bool selectable = false;
  int textAlign = 0;
  Color textColor{};

  // Push buttons: a default or cancel button would answer Return or Escape.
  int buttonStyle = 0;
  bool isDefault = false;
  bool isCancel = false;
};

}  // namespace Platform
