#pragma once
// The launchers of the two picture windows, called by the resource manager
// with the GUID text and the name of a resource. Each creates its window
// without an owner, hands it the resource, shows it modally and destroys it.

#include <QString>

void CallResImageManage(const QString& ResGuid, const QString& ResName);
void CallResourceImagesViewer(const QString& ResGuid, const QString& ResName);
