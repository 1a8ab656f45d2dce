// The camera's picture behind a step-three screen, scaled to cover the item and centred. It
// paints the frames itself, so the preview shows with every scene-graph backend (the software
// one of headless runs included), which a VideoOutput does not. A hidden preview (its page under
// another one) keeps no picture: the camera sends fresh frames once it shows again.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

class QVideoSink;

namespace ekyc {

class CameraPreview : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Handed to the camera controller as its video output.
  Q_PROPERTY(QObject* videoSink READ videoSink CONSTANT)
  Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

 public:
  explicit CameraPreview(QQuickItem* parent = nullptr);
  ~CameraPreview() override;

  QObject* videoSink() const;
  bool hasFrame() const { return !m_frame.isNull(); }
  void paint(QPainter* painter) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 signals:
  void hasFrameChanged();

 private:
  void setFrame(const QImage& frame);

  QVideoSink* m_sink;
  QImage m_frame;
};

}  // namespace ekyc
