<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.0" name="transparent_tiles" tilewidth="48" tileheight="48" tilecount="6" columns="6">
 <image source="transparent_tiles.png" width="288" height="48"/>
 <tile id="0">
  <properties>
   <property name="sprite" value="transparent_tiles_0"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="sprite" value="transparent_tiles_1"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="sprite" value="transparent_tiles_2"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="sprite" value="transparent_tiles_3"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="sprite" value="transparent_tiles_4"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="sprite" value="transparent_tiles_5"/>
  </properties>
 </tile>
</tileset>
