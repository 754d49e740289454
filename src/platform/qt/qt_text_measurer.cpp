#include "platform/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QRectF>

#include "platform/qt/qt_font.h"

namespace Platform::Qt {

double QtTextMeasurer::StringWidth(const std::string& font, double size, const std::string& text) {
  return QFontMetricsF(FontFor(font, size)).horizontalAdvance(QString::fromStdString(text));
}

double QtTextMeasurer::StringHeight(const std::string& font, double size, const std::string& text,
                                    double wrapWidth) {
  constexpr double kUnbounded = 1e6;
  return QFontMetricsF(FontFor(font, size))
      .boundingRect(QRectF(0, 0, wrapWidth, kUnbounded), ::Qt::TextWordWrap,
                    QString::fromStdString(text))
      .height();
}

}  // namespace Platform::Qt
