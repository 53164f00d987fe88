// The gallery's scenes of the InterBase object pages over a replayed catalogue.
#pragma once

#include <functional>

#include <QtCore/QString>

class QWidget;

bool IBGalleryPageScenes(const QString& dir, const QString& scene, const std::function<bool(QWidget*, const QString&)>& snap);
