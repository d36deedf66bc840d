# Writes the page (PAGE/index.html) from TEMPLATE with the SHA-256 of the wasm beside it, which
# the page checks before it runs the wasm it downloads.
#   cmake -DPAGE=DIR -DTEMPLATE=FILE -P page_index.cmake
file(SHA256 ${PAGE}/cloudpop.wasm CLOUDPOP_WASM_SHA256)
configure_file(${TEMPLATE} ${PAGE}/index.html @ONLY)
