#pragma once

#include "framework/widgets/picture.h"

// The bundle pictures, loaded from the bundle's resources folder on first use. A picture that failed to load
// is tried again at the next call; one that loaded is kept.
framework::PicturePtr AdvancedMode();
framework::PicturePtr Backup();
framework::PicturePtr Restore();
framework::PicturePtr TestConnection();
framework::PicturePtr Template();
framework::PicturePtr Ctlicon();
framework::PicturePtr questionmark_48();
