/*
 * Sends clipboard writes through a replaceable service whose default hands Qt MIME data to
 * QGuiApplication's clipboard. PutTextOnClipboard converts the CP1252 text with ToQt, adds the CSV
 * form when one is given, and passes ownership through the service in use.
 */
#include "platform/ui/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>

#include "platform/ui/qt_text.h"

namespace vlx {

ClipboardService& Clipboard() {
  static QtClipboardService qtService;
  return ReplaceableService<ClipboardService>::Current(qtService);
}

ClipboardService* SetClipboardService(ClipboardService* service) {
  return ReplaceableService<ClipboardService>::Replace(service);
}

void PutTextOnClipboard(std::string_view cp1252, std::string_view csvUtf8) {
  auto data = std::make_unique<QMimeData>();
  data->setText(ToQt(cp1252));
  if (!csvUtf8.empty())
    data->setData(QString::fromLatin1(kCsvMimeType),
                  QByteArray(csvUtf8.data(), static_cast<qsizetype>(csvUtf8.size())));
  Clipboard().SetMimeData(std::move(data));
}

void QtClipboardService::SetMimeData(std::unique_ptr<QMimeData> data) {
  // release() gives the MIME data to the Qt clipboard, which owns it from here on.
  QGuiApplication::clipboard()->setMimeData(data.release());
}

}  // namespace vlx
