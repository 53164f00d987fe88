// The registry the windows keep their remembered properties and suppressed confirmations in:
// the settings store's registry when the program installed one, else the current user's.
// Qt Core only.
#pragma once

#include <memory>

#include <QtCore/QString>

class KRegistryStore;

std::shared_ptr<KRegistryStore> KLR_FormRegistryStore();
// Replaces the store (tests); nullptr goes back to the default
void KLR_SetFormRegistryStore(std::shared_ptr<KRegistryStore> store);

// "<settings root>\Forms", "<settings root>\Frames", "<settings root>\dsadialogs"
QString KLR_FormsRegistryKey();
QString KLR_FramesRegistryKey();
QString KLR_DSADialogsRegistryKey();
