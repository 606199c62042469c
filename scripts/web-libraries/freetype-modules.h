/* The FreeType modules the web page needs, and no others: the game's font is
   Comic Neue, an OpenType font with CFF outlines, drawn anti-aliased with
   CFF's own hinter. Unlisted modules are never referenced, so the linker
   leaves them out of the WebAssembly. Named by FT_CONFIG_MODULES_H. */
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
