# Shared compile settings: every target links quillomat_common.
add_library(quillomat_common INTERFACE)
target_compile_features(quillomat_common INTERFACE cxx_std_20)
target_compile_options(quillomat_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(quillomat_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(QUILLOMAT_SANITIZE)
    target_compile_options(quillomat_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(quillomat_common INTERFACE -fsanitize=address,undefined)
endif()
