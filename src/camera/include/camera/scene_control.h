// Which scene each virtual camera shows. The back camera starts on the first card scene, the
// front camera on the first face scene; a chosen scene (a renderer name, a folder of images or
// a video file) replaces that. The demo's window binds keys or a panel to next/previous.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "camera/camera.h"

namespace camera {

class SceneControl : public QObject {
  Q_OBJECT
  // The scene of the camera in use (the one started last).
  Q_PROPERTY(QString scene READ scene WRITE setSceneProperty NOTIFY sceneChanged)
  Q_PROPERTY(QStringList scenes READ scenes CONSTANT)
  Q_PROPERTY(QString activeLens READ activeLensName NOTIFY sceneChanged)

 public:
  static SceneControl* instance();

  QString scene() const { return sceneFor(activeLens_); }
  QStringList scenes() const { return names_; }
  QString sceneFor(CameraLensDirection lens) const;
  CameraLensDirection activeLens() const { return activeLens_; }
  QString activeLensName() const { return lensDirectionName(activeLens_); }
  void setActiveLens(CameraLensDirection lens);

  // Sets the scene of the camera in use. False (and nothing changes) when no scene, folder or
  // video file of that name can be opened.
  Q_INVOKABLE bool setScene(const QString& nameOrPath);
  // Sets the scene of every camera (the command line's --scene).
  bool setSceneForAll(const QString& nameOrPath);
  // The phone screen (logical pixels) the capture screens' guides are placed for: scenes put
  // the card and the face there (default 390 x 844).
  void setScreenSize(double width, double height);
  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();

 signals:
  void sceneChanged();
  // For the virtual controllers: the scene of `lens` is now `scene`.
  void lensSceneChanged(camera::CameraLensDirection lens, const QString& scene);

 private:
  SceneControl();
  bool canOpen(const QString& nameOrPath) const;
  void assign(CameraLensDirection lens, const QString& scene);
  void step(int delta);
  void setSceneProperty(const QString& nameOrPath) { setScene(nameOrPath); }

  QStringList names_;
  QMap<CameraLensDirection, QString> scenes_;
  CameraLensDirection activeLens_ = CameraLensDirection::back;
};

// Shortcut for QML and key bindings.
SceneControl* sceneControl();

}  // namespace camera
