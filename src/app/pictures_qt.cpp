#include "app/pictures_qt.h"

#include <QtGlobal>

// The resources live in a static library, whose registration the linker
// would drop unless something calls it.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace nox {

void LoadPictures() {
  static const bool registered = (RegisterResources(), true);
  (void)registered;
}

}  // namespace nox
