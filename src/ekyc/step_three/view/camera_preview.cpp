/*
 * Takes frames from a video sink, turns them into images and paints the latest one. Frames pass
 * through setFrame, which asks for a repaint, and hiding the item empties both the sink and the
 * image.
 */
#include "step_three/view/camera_preview.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace ekyc {

CameraPreview::CameraPreview(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_sink(new QVideoSink(this)) {
  connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    setFrame(frame.isValid() && isVisible() ? frame.toImage() : QImage());
  });
}

CameraPreview::~CameraPreview() = default;

QObject* CameraPreview::videoSink() const { return m_sink; }

void CameraPreview::setFrame(const QImage& frame) {
  const bool had = hasFrame();
  m_frame = frame;
  // Emitted only when the preview turns from empty to filled or back, not for each frame.
  if (had != hasFrame()) emit hasFrameChanged();
  update();
}

void CameraPreview::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change != ItemVisibleHasChanged || value.boolValue) return;
  m_sink->setVideoFrame(QVideoFrame());  // the sink's own copy of the last frame
  setFrame(QImage());
}

void CameraPreview::paint(QPainter* painter) {
  if (m_frame.isNull() || width() <= 0 || height() <= 0) return;
  // Cover: the larger of the two scales, centred, the overflow cut.
  const double scale = std::max(width() / m_frame.width(), height() / m_frame.height());
  // For a 400x800 item and a 1280x720 frame the scales are 0.31 and 1.11. The larger gives about
  // 1422x800, placed at x = -511, so both sides are cut equally.
  const QSizeF shown(m_frame.width() * scale, m_frame.height() * scale);
  const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                      shown.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, m_frame);
}

}  // namespace ekyc
