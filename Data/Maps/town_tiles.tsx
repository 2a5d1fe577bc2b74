<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.0" name="town_tiles" tilewidth="48" tileheight="48" tilecount="14" columns="14">
 <image source="town_tiles.png" width="672" height="48"/>
 <tile id="0">
  <properties>
   <property name="sprite" value="floor"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="sprite" value="floor_front"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="sprite" value="crate_top"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="sprite" value="crate_front"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="sprite" value="shop_floor"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="sprite" value="shop_floor_front"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="1"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="type" value="collectable"/>
   <property name="sub" value="2"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="10"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="3"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="4"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="6"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="11"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="type" value="1"/>
  </properties>
 </tile>
</tileset>
