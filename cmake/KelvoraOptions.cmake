# One interface target carries the language level, the warnings and the sanitizer flags for every
# target of ours, so no layer can drift from the house settings.
add_library(kelvora_options INTERFACE)
target_compile_features(kelvora_options INTERFACE cxx_std_20)
# -Wno-restrict: GCC 12 reports false overlaps inside std::string concatenation (GCC bug 105651).
target_compile_options(kelvora_options INTERFACE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# The tree builds without a warning, tests included, and stays so.
option(KELVORA_WERROR "Treat warnings as errors" ON)
if(KELVORA_WERROR)
    target_compile_options(kelvora_options INTERFACE -Werror)
endif()
target_compile_definitions(kelvora_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(KELVORA_SANITIZE)
    target_compile_options(kelvora_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
        # The sanitizers' instrumentation makes GCC 12 see uninitialised reads inside std::variant.
        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(kelvora_options INTERFACE -fsanitize=address,undefined)
endif()
