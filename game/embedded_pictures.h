// Registering the pictures compiled into the game, so that they load by their incbin:: names.
// picture_catalogue.h, generated from assets/pictures.txt, names each picture by its role.
#pragma once

// Registers every embedded picture in the asset store under its name.
void RegisterEmbeddedPictures();
