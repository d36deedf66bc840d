// Registers the pictures compiled into the game in the platform's asset store.
#include "embedded_pictures.h"

#include "picture_catalogue.h"
#include "platform.h"

void RegisterEmbeddedPictures() {
  for (const EmbeddedPicture* picture : pictures::kAll) {
    RegisterAsset(picture->name, picture->bytes, *picture->size);
  }
}
