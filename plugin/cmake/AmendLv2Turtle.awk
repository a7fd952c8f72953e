# Mends what JUCE 7.0.5's LV2 generator writes wrong in dsp.ttl.
# - A choice parameter's scale points come out on the 0..1 scale while its range is in plain
#   units (Stereo: 0 to 2, points at 0, 0.5, 1), so a host offering the labels sends 0.5 for
#   "Mid" and 1 for "Side". Choice k is the plain value k.
# - The plug-in class is plain lv2:Plugin; hosts file it under EQ with lv2:EQPlugin.
# - With no maker e-mail it writes `foaf:mbox <>`, the bundle's own address.
/^plug:/ { point = 0; renumber = 0 }
/lv2:enumeration/ && !/lv2:toggled/ { renumber = 1 }
renumber && /rdf:value/ { sub(/rdf:value [^ ;]+/, "rdf:value " point); point++ }
/ \.$/ { renumber = 0 }
/^[ \t]*a lv2:Plugin ;$/ { sub(/a lv2:Plugin ;/, "a lv2:Plugin , lv2:EQPlugin ;") }
/^[ \t]*foaf:mbox <> ;$/ { next }
{ print }
