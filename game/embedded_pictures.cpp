#include "embedded_pictures.h"

#include "platform.h"

#define CLOUDPOP_EMBEDDED(symbol)           \
  extern const unsigned char symbol[];     \
  extern const int symbol##_size;
CLOUDPOP_EMBEDDED(asset_images_baloon1_png)
CLOUDPOP_EMBEDDED(asset_images_menu_jpg)
CLOUDPOP_EMBEDDED(asset_images_menupause_jpg)
CLOUDPOP_EMBEDDED(asset_images_menucomp_jpg)
CLOUDPOP_EMBEDDED(asset_images_explode_png)
CLOUDPOP_EMBEDDED(asset_images_baloon2anim_png)
CLOUDPOP_EMBEDDED(asset_images_clouds2_jpg)
CLOUDPOP_EMBEDDED(asset_images_prisel_png)
CLOUDPOP_EMBEDDED(asset_images_font_png)
CLOUDPOP_EMBEDDED(asset_images_logo_png)
CLOUDPOP_EMBEDDED(asset_images_greenanim_png)
CLOUDPOP_EMBEDDED(asset_icons_icon_64_png)
#undef CLOUDPOP_EMBEDDED

void RegisterEmbeddedPictures() {
  RegisterAsset("images/baloon1.png", asset_images_baloon1_png, asset_images_baloon1_png_size);
  RegisterAsset("images/menu.jpg", asset_images_menu_jpg, asset_images_menu_jpg_size);
  RegisterAsset("images/menupause.jpg", asset_images_menupause_jpg, asset_images_menupause_jpg_size);
  RegisterAsset("images/menucomp.jpg", asset_images_menucomp_jpg, asset_images_menucomp_jpg_size);
  RegisterAsset("images/explode.png", asset_images_explode_png, asset_images_explode_png_size);
  RegisterAsset("images/baloon2anim.png", asset_images_baloon2anim_png,
                asset_images_baloon2anim_png_size);
  RegisterAsset("images/clouds2.jpg", asset_images_clouds2_jpg, asset_images_clouds2_jpg_size);
  RegisterAsset("images/prisel.png", asset_images_prisel_png, asset_images_prisel_png_size);
  RegisterAsset("images/font.png", asset_images_font_png, asset_images_font_png_size);
  RegisterAsset("images/logo.png", asset_images_logo_png, asset_images_logo_png_size);
  RegisterAsset("images/greenanim.png", asset_images_greenanim_png, asset_images_greenanim_png_size);
  RegisterAsset("icons/icon-64.png", asset_icons_icon_64_png, asset_icons_icon_64_png_size);
}
