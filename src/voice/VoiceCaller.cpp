/*
 * Opens one resource's voice manager as a modal dialog that lives only for this call.
 */
#include "VoiceCaller.h"

#include "KLOResourceAudioManager.h"
#include "platform/Prompts.h"

void CallResourceAudioManager(const QString& ResourceGuid, const QString& ResourceName)
{
    TKLOResourceAudioManagerF Form;
    Form.SetResourceInfo(ResourceGuid, ResourceName);
    Prompts().ExecDialog(Form);
}
