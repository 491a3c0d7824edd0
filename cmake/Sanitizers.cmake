# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the build
# (sanitized and unsanitized code must not be mixed in one process).
if(ZELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
