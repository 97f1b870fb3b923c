/*
 * Opens one of the two picture windows for a resource. The window is created without a parent and
 * held by a unique_ptr, so it is destroyed as soon as its modal run returns.
 */
#include "PictureCaller.h"

#include "management/ResImageManage.h"
#include "management/ResourceImagesViewer.h"
#include "platform/Prompts.h"

#include <memory>

void CallResImageManage(const QString& ResGuid, const QString& ResName)
{
    const auto Form = std::make_unique<TResImageManageF>();
    Form->SetResourceInfo(ResGuid, ResName);
    Prompts().ExecDialog(*Form);
}

void CallResourceImagesViewer(const QString& ResGuid, const QString& ResName)
{
    const auto Form = std::make_unique<TKLOResourceImagesViewerF>();
    Form->SetResourceInfo(ResGuid, ResName);
    Prompts().ExecDialog(*Form);
}
