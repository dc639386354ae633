#include "pictures.h"

#include <QtGlobal>

// The resource registration must be named from the global namespace.
static void RegisterPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace window::pictures {

void Register() { RegisterPictureResources(); }

}  // namespace window::pictures
